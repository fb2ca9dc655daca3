// Stand-ins for the print and redirect jobs and the preview until the print engine lands.
#include "print/print.h"
#include "program/program.h"

namespace qm {

bool runPrintJob(Program&) { return false; }
void redirectJob(Program&) {}
void notValidTextFileNotice(Program&) {}
void previewFromList(Program&) {}

} // namespace qm
