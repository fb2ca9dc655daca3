// Stand-ins for the jobs that are built later; each is removed when its real version lands.
#include "frame/jobs.h"
#include "frame/program.h"

namespace qm {

bool runPrintJob(Program&) { return false; }
void redirectJob(Program&) {}
void notValidTextFileNotice(Program&) {}
void runViewer(Program&) {}
void copyMoveFiles(Program&) {}
void deleteMarkedFiles(Program&) {}

} // namespace qm
