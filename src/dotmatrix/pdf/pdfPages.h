#pragma once
// Printed forms as the pages of a PDF, written as they come: every character on the printer's
// column and line grid, so that columns line up as they do on paper, each form on the sheet
// the options name. A line of characters is one string of the page's text.
#include <cstdio>
#include <memory>
#include <string>

#include "dotmatrix/dotMatrixPrinter.h"
#include "dotmatrix/pdfWriter.h"
#include "dotmatrix/printerOptions.h"

namespace qm {

class PdfPages final : public PdfWriter {
public:
    explicit PdfPages(const std::string& path, const VirtualPrinterOptions& options = {});
    // Into a file its caller opened, closed when the pages are written.
    explicit PdfPages(std::FILE* file, const VirtualPrinterOptions& options = {});
    ~PdfPages() override;
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    void page(const PrintedPage& page) override;
    void info(const std::string& key, const std::string& text) override;
    bool close() override;
    const std::string& error() const override { return error_; }

    // Fanfold paper: 8.5 inches wide; the first column a quarter inch from the left edge.
    static constexpr double pageWidthPoints = 612;
    static constexpr double leftMarginPoints = 18;

    struct Document;
private:
    std::string error_;
    std::string info_;
    std::unique_ptr<Document> doc_;
    bool closed_ = false;
};

}  // namespace qm
