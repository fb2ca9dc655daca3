// Stand-ins for copy, move and delete until they land.
#include "fileops/fileOps.h"
#include "program/program.h"

namespace qm {

void copyMoveFiles(Program&) {}
void deleteMarkedFiles(Program&) {}
void deleteFileUnderCursor(Program&) {}

} // namespace qm
