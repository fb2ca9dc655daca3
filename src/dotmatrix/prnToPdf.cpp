#include "dotmatrix/prnToPdf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dotmatrix/dotMatrixPrinter.h"
#include "dotmatrix/pdfPages.h"

namespace qm {

int renderPrinterFile(const std::string& in, const std::string& out, std::string& error,
                      const VirtualPrinterOptions& options) {
    std::FILE* f = in == "-" ? stdin : std::fopen(in.c_str(), "rbe");
    if (!f) {
        error = in + ": " + std::strerror(errno);
        return -1;
    }
    PdfPages pdf(out, options);
    DotMatrixPrinter printer(pdf, options);
    std::vector<uint8_t> buffer(1 << 16);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) printer.feed(buffer.data(), n);
    const bool readFailed = std::ferror(f);
    if (f != stdin) std::fclose(f);
    int pages = printer.finish();
    if (!pdf.close()) {
        error = out + ": " + pdf.error();
        return -1;
    }
    if (readFailed) {
        error = in + ": read error";
        return -1;
    }
    return pages;
}

} // namespace qm
