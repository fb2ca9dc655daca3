#pragma once
// The PDF writer as the rest of the programs see it: pages in, document information, a file
// out. Its code (src/dotmatrix/pdf: fontconfig, FreeType, HarfBuzz, libdeflate) is either
// linked into a program or loaded on the first PDF a run makes, which a program chooses by the
// library it links (quillmate_pdfwriter or quillmate_pdfloader); every user goes through
// `pdfWriterFactory`, so both ways run the same code.
#include <cstdio>
#include <string>

#include "dotmatrix/dotMatrixPrinter.h"
#include "dotmatrix/printerOptions.h"

namespace qm {

class PdfWriter : public PageSink {
public:
    // An entry of the document information ("Title", "Subject"), printable ASCII kept.
    virtual void info(const std::string& key, const std::string& text) = 0;
    // Writes the file out; false (with the reason in error()) when it could not be written.
    virtual bool close() = 0;
    virtual const std::string& error() const = 0;
};

// A writer of a PDF into `file`, which its caller opened and the writer closes (null: errno
// says why the file could not be had, reported by close()). The caller deletes the writer.
using PdfWriterFactory = PdfWriter* (*)(std::FILE* file, const VirtualPrinterOptions& options);

// The factory; null, with the reason in `error`, when the writer cannot be loaded.
PdfWriterFactory pdfWriterFactory(std::string& error);

}  // namespace qm

// What the writer's module offers, by this name.
extern "C" qm::PdfWriter* quillmateNewPdfWriter(std::FILE* file, const qm::VirtualPrinterOptions& options);
