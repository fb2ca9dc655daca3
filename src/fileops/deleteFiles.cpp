// Stand-ins for delete until it lands.
#include "fileops/fileOps.h"
#include "program/program.h"

namespace qm {

void deleteMarkedFiles(Program&) {}
void deleteFileUnderCursor(Program&) {}

} // namespace qm
