// Stand-in for the text viewer until it lands.
#include "program/program.h"
#include "viewer/viewer.h"

namespace qm {

void runViewer(Program&) {}

} // namespace qm
