// Cell helpers over the BIOS video calls and the screen writer.
#include "screen/cellIo.h"

#include "program/program.h"
#include "machine/machine.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

// Reads and writes single cells through the BIOS, fills or blanks parts of a row, and restores the
// screen state after drawing. The BIOS helpers move the hardware cursor to the cell first and
// leave it there.
uint16_t biosCellAt(Program& p, uint8_t row, uint8_t col) {
    p.m.videoSetCursorPosition(row, col);
    return p.m.videoReadCell();
}

void biosWriteCell(Program& p, uint8_t row, uint8_t col, uint8_t ch, uint8_t attr) {
    p.m.videoSetCursorPosition(row, col);
    p.m.videoWriteCell(ch, attr, 1);
}

void biosWriteChar(Program& p, uint8_t row, uint8_t col, uint8_t ch) {
    p.m.videoSetCursorPosition(row, col);
    p.m.videoWriteChar(ch, 1);
}

void writePlain(Program& p, uint8_t row, uint8_t col, const char* text, uint8_t attr) {
    uint8_t saved = p.screen.textAttr;
    p.screen.textAttr = attr;
    // Two bytes per cell, 80 cells per row: row 4, column 10 gives 660. Column 80 would be the
    // next row's column 0, hence the stop at 79.
    p.screen.writePos = uint16_t((row * 80 + col) * 2);
    for (int c = col; *text && c <= 79; ++c, ++text) putCell(p, uint8_t(*text));
    p.screen.textAttr = saved;
}

void clearRow(Program& p, uint8_t row, uint8_t left, uint8_t right, uint8_t attr) {
    mouseHide(p);
    // A BIOS scroll by 0 lines blanks the whole rectangle, here one row high.
    p.m.videoScrollUp(0, attr, row, left, row, right);
    mouseShow(p);
}

SavedCursor::SavedCursor(Program& program)
    : p(program), row(program.screen.cursorRow), col(program.screen.cursorCol), winLeft(program.screen.winLeft),
      winTop(program.screen.winTop), winRight(program.screen.winRight), winBottom(program.screen.winBottom),
      textAttr(program.screen.textAttr) {}

SavedCursor::~SavedCursor() {
    ScreenState& s = p.screen;
    s.winLeft = winLeft;
    s.winTop = winTop;
    s.winRight = winRight;
    s.winBottom = winBottom;
    s.textAttr = textAttr;
    // Moves the logical cursor back only once the saved window bounds are in force again.
    gotoCell(p, row, col);
}

}  // namespace qm
