#include "print/pageHeader.h"

#include "program/program.h"

namespace qm {

void printHeader(Program&) {}

} // namespace qm
