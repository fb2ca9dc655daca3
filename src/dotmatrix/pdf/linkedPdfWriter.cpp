// The PDF writer of a program that links it (quillmate-prn2pdf, the tests, the benchmarks, the
// fuzz targets): always there.
#include "dotmatrix/pdfWriter.h"

namespace qm {

PdfWriterFactory pdfWriterFactory(std::string&) { return &quillmateNewPdfWriter; }

}  // namespace qm
