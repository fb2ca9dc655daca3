#pragma once
// The framed six-line header at the top of every printed file while headerOff is 0: the file
// name, the date and time the pass started and the file's own date and time.
#include <cstdint>

namespace qm {

struct Program;

// Sends the header for currentFileName. The input file must be open (its date and time are
// read from the handle) and the pass's date and time taken. Touches no counter of the pass.
void printHeader(Program& p);

}  // namespace qm
