// Stand-in for the print job until it lands.
#include "print/print.h"
#include "program/program.h"

namespace qm {

bool runPrintJob(Program&) { return false; }

} // namespace qm
