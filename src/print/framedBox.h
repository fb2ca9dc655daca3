#pragma once
// The framed boxes of printing's dialogs: saved, cleared in one colour and framed; closed back
// to the whole screen as the current rectangle.
#include <cstdint>

namespace qm {

struct Program;

void openFramedBox(Program& p, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t colour);
void closeFramedBox(Program& p);

}  // namespace qm
