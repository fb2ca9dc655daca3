#pragma once
// The program's side of the mouse driver: driver calls, logical buttons (with the optional
// exchange), pointer areas and the conversion between pointer pixels and screen cells.
#include <cstdint>

namespace qm {

struct Program;

void mouseReset(Program& p);
void mouseDefinePointer(Program& p);
void mouseShow(Program& p);
void mouseHide(Program& p);
void mouseMoveTo(Program& p);   // to pointerX, pointerY
void mouseSetArea(Program& p);  // to limitLeft..limitRight, limitTop..limitBottom
void mouseListArea(Program& p);
void mousePoll(Program& p);
void mousePresses(Program& p);
void mouseWaitRelease(Program& p);
void pointerToCell(Program& p, uint8_t& row, uint8_t& col);
void cellToPointer(Program& p, uint8_t row, uint8_t col);
// The pointer's coordinate of a column's left or a row's top edge: 8 driver pixels per cell in
// the text mode.
constexpr uint16_t pixelOf(uint8_t cell) { return uint16_t(8 * cell); }
// The column or row a pointer coordinate lies in.
constexpr unsigned cellOf(uint16_t pixel) { return pixel / 8u; }

}  // namespace qm
