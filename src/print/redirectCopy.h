#pragma once
// The redirect job's copy loop on its own, for the fuzz target that checks it against the
// same rules run over the whole file at once.
#include <cstdint>

namespace qm {

struct Program;

// Copies currentFileName through the redirect rules into the open output file, created over
// an old file when `replacing`. A disk that fills closes the output file (`outputOpen`
// cleared) after its box; an input that fails over an old file gives the new one up.
void redirectCopy(Program& p, uint16_t output, bool& outputOpen, bool replacing = false);

}  // namespace qm
