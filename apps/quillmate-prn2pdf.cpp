// quillmate-prn2pdf: renders a captured printer byte stream into a PDF, as the virtual
// dot-matrix printer prints it.
#include <cstdio>
#include <cstring>
#include <string>

#include "dotmatrix/prnToPdf.h"

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::printf("Usage: quillmate-prn2pdf IN.prn OUT.pdf\n"
                    "Renders the bytes a print job sent to the printer (IN, or - for standard\n"
                    "input) as the pages a 9-pin dot-matrix printer would print, into OUT.\n");
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "Usage: quillmate-prn2pdf IN.prn OUT.pdf\n");
        return 2;
    }
    std::string error;
    int pages = qm::renderPrinterFile(argv[1], argv[2], error);
    if (pages < 0) {
        std::fprintf(stderr, "quillmate-prn2pdf: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d page%s\n", argv[2], pages, pages == 1 ? "" : "s");
    return 0;
}
