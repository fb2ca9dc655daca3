#pragma once
// The redirect job's copy loop on its own, for the fuzz target that checks it against the
// same rules run over the whole file at once.
#include <cstdint>

namespace qm {

struct Program;

// Copies currentFileName through the redirect rules into the open output file. A disk that
// fills closes the output file (`outputOpen` cleared) after its box.
void redirectCopy(Program& p, uint16_t output, bool& outputOpen);

} // namespace qm
