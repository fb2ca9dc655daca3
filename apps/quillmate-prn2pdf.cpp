// quillmate-prn2pdf: renders a captured printer byte stream into a PDF, as the virtual
// dot-matrix printer prints it.
#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dotmatrix/printerOptions.h"
#include "dotmatrix/prnToPdf.h"

namespace {

constexpr const char* usage =
    "Usage: quillmate-prn2pdf [--charset=ibm|utf8|auto] [--paper=fanfold|letter|a4] IN.prn OUT.pdf\n";

}  // namespace

int main(int argc, char** argv) {
    // With a null flag field, getopt_long returns the letter in the last field, so each long
    // option arrives in the switch as its own case. The all-zero entry ends the table.
    const option longOptions[] = {
        {"charset", required_argument, nullptr, 'c'},
        {"paper", required_argument, nullptr, 'p'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    qm::VirtualPrinterOptions options;
    // The short option string holds just h, so -c and -p are rejected through the default case.
    // Once the loop ends, optind is the index of the first operand.
    for (int opt; (opt = getopt_long(argc, argv, "h", longOptions, nullptr)) != -1;) {
        switch (opt) {
        case 'c':
            // The break sits inside the if, so a name the lookup rejects runs on to the message
            // and exit status 2 instead of leaving the switch.
            if (auto charset = qm::charsetNamed(optarg)) {
                options.charset = *charset;
                break;
            }
            std::fprintf(stderr, "quillmate-prn2pdf: unknown character set '%s' (ibm, utf8 or auto)\n", optarg);
            return 2;
        case 'p':
            if (auto paper = qm::paperNamed(optarg)) {
                options.paper = *paper;
                break;
            }
            std::fprintf(stderr, "quillmate-prn2pdf: unknown paper '%s' (fanfold, letter or a4)\n", optarg);
            return 2;
        case 'h':
            std::printf(
                "%s"
                "Renders the bytes a print job sent to the printer (IN, or - for standard\n"
                "input) as the pages a 9-pin dot-matrix printer would print, into OUT.\n"
                "  --charset=SET  ibm: every byte an IBM character; utf8: UTF-8 text, other\n"
                "                 bytes IBM characters; auto (default): each line whose bytes\n"
                "                 beyond ASCII are all valid UTF-8 as UTF-8, others as IBM\n"
                "  --paper=PAPER  fanfold (default): each page is the form; letter, a4: the\n"
                "                 form on that sheet, scaled down when it is longer\n",
                usage);
            return 0;
        default: std::fprintf(stderr, "%s", usage); return 2;
        }
    }
    // Exactly two operands are required. getopt treats a lone "-" as an operand, not an option, so
    // "- OUT.pdf" passes this test.
    if (argc - optind != 2) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    std::string error;
    const char* out = argv[optind + 1];
    // A negative count means failure, with the reason in error. That exits with 1, while a bad
    // command line exits with 2; a count of 0 still takes the success path and prints "0 pages".
    int pages = qm::renderPrinterFile(argv[optind], out, error, options);
    if (pages < 0) {
        std::fprintf(stderr, "quillmate-prn2pdf: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d page%s\n", out, pages, pages == 1 ? "" : "s");
    return 0;
}
