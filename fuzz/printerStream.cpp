// The virtual printer over any byte stream, as quillmate-prn2pdf takes one from a file: the
// interpreter lays every character out on its form, and the PDF it writes is whole. Each page
// has a form of some length with every character on it; the file's cross-reference table
// points at the objects it names, and the page tree counts the pages printed. The input is fed
// again and again, half a megabyte in all, so that memory that grows with the stream (a form
// keeping every strike, a job held whole) shows: the run's memory limits (fuzz/CMakeLists.txt)
// fail it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/fuzzMachine.h"
#include "dotmatrix/dotMatrixPrinter.h"
#include "dotmatrix/pdf/pdfPages.h"

using namespace qm;

namespace {

// Checks each form, then hands it to the PDF.
struct CheckedPages final : PageSink {
    explicit CheckedPages(PdfPages& pdf) : pdf(pdf) {}
    void page(const PrintedPage& p) override {
        if (p.chars.size() > DotMatrixPrinter::partSize)
            fuzz::fail("a part of " + std::to_string(p.chars.size()) + " marks");
        if (p.formLength <= 0 || p.formLength > DotMatrixPrinter::longestForm)
            fuzz::fail("a form " + std::to_string(p.formLength) + " units long");
        for (const PrintedChar& c : p.chars) {
            if (c.y < 0 || c.y >= p.formLength)
                fuzz::fail("a character off its form, at y " + std::to_string(c.y));
            if (c.x < 0 || c.width == 0)
                fuzz::fail("a character at x " + std::to_string(c.x) + ", width " + std::to_string(c.width));
        }
        if (!p.continues) ++pages;
        pdf.page(p);
    }
    PdfPages& pdf;
    int pages = 0;
};

// The PDF as it lies in the file, mapped rather than read: it grows with what is printed, and
// the run's allocation limit is for the printer.
struct Mapped {
    explicit Mapped(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size == 0) fuzz::fail("the PDF cannot be read");
        size = size_t(st.st_size);
        data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        close(fd);
        if (data == MAP_FAILED) fuzz::fail("the PDF cannot be mapped");
        text = std::string_view(static_cast<const char*>(data), size);
    }
    ~Mapped() { munmap(data, size); }
    void* data = nullptr;
    size_t size = 0;
    std::string_view text;
};

// Every entry of the table in use points at "N 0 obj"; the trailer's startxref at the table.
void checkCrossReferences(std::string_view file) {
    if (file.rfind("%PDF-", 0) != 0) fuzz::fail("no PDF header");
    const size_t start = file.rfind("startxref\n");
    if (start == std::string_view::npos || file.size() < 6 || file.compare(file.size() - 6, 6, "%%EOF\n") != 0)
        fuzz::fail("no trailer at the end");
    const size_t table = std::strtoul(file.data() + start + 10, nullptr, 10);
    if (file.compare(table, 7, "xref\n0 ") != 0) fuzz::fail("startxref does not point at the table");
    char* end = nullptr;
    const unsigned long count = std::strtoul(file.data() + table + 7, &end, 10);
    size_t entry = file.find('\n', table + 7) + 1;
    for (unsigned long n = 0; n < count; ++n, entry += 20) {
        if (entry + 20 > file.size()) fuzz::fail("the table is cut short");
        if (file[entry + 17] != 'n') continue;
        const size_t at = std::strtoul(file.data() + entry, nullptr, 10);
        const std::string head = std::to_string(n) + " 0 obj\n";
        if (file.compare(at, head.size(), head) != 0)
            fuzz::fail("object " + std::to_string(n) + " is not where the table says");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string out = (fuzz::scratchBase() / "job.pdf").string();
    int pages = 0;
    {
        PdfPages pdf(out);
        CheckedPages checked(pdf);
        DotMatrixPrinter printer(checked);
        constexpr size_t fed = 1 << 19;
        printer.feed(data, size);
        for (size_t total = size; size > 0 && total < fed; total += size) printer.feed(data, size);
        pages = printer.finish();
        if (pages != checked.pages)
            fuzz::fail("finish counted " + std::to_string(pages) + " pages of " + std::to_string(checked.pages));
        if (!pdf.close()) fuzz::fail("the PDF could not be written: " + pdf.error());
    }
    const Mapped mapped(out);
    const std::string_view file = mapped.text;
    checkCrossReferences(file);
    if (file.find("/Type/Pages/Count " + std::to_string(pages) + "/") == std::string_view::npos)
        fuzz::fail("the page tree does not count " + std::to_string(pages) + " pages");
    return 0;
}
