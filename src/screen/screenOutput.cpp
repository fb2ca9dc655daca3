// Cell writes into video memory, coded display strings, the rectangle operations and the
// hardware cursor. The region stack behind pop-up windows is in regionStack.cpp.
#include "screen/screenOutput.h"

#include <algorithm>

#include "program/program.h"
#include "machine/machine.h"
#include "screen/mouse.h"
#include "screen/textBytes.h"

namespace qm {

namespace {

// Waits for the start of a retrace interval and stores one cell there, so that the store
// never shows as snow on adapters that need it.
void storeCell(Program& p, uint16_t cell) {
    Machine& m = p.m;
    ScreenState& s = p.screen;
    // Interrupts stay off from the wait to the store, so no handler can run in between and push
    // the two bytes out of the retrace interval.
    m.cli();
    // Lets a retrace already under way run out first. Without this the second loop could pass at
    // the tail of one, with too little time left for the store.
    while (m.in(s.crtStatusPort) & 1) {}
    while (!(m.in(s.crtStatusPort) & 1)) {}
    uint8_t* video = m.videoMemory();
    video[s.writePos] = uint8_t(cell & 0xFF);
    video[uint16_t(s.writePos + 1)] = uint8_t(cell >> 8);
    m.sti();
    s.writePos = uint16_t(s.writePos + 2);
}

// Shows a coded string from the current position: 0D goes to winLeft on the next row, and 01 puts
// the byte after it in hiliteColour instead of textAttr. With `shaded`, B0 is drawn as B2. Columns
// are not wrapped, so the string must break its own lines.
void writeString(Program& p, const char* coded, bool shaded) {
    ScreenState& s = p.screen;
    for (const uint8_t* c = reinterpret_cast<const uint8_t*>(coded); *c; ++c) {
        uint8_t ch = *c;
        if (ch == 0x0D) {
            s.cursorCol = s.winLeft;
            s.cursorRow = uint8_t(s.cursorRow + 1);
            cellOffset(p);
            setHardwareCursor(p);
            continue;
        }
        if (ch == 0x01) {
            // The byte behind the marker is taken without further decoding, so even a 0D there is
            // drawn as a character.
            ch = *++c;
            if (!ch) break;  // a highlight byte at the very end: nothing left to show
            if (shaded && ch == 0xB0) ch = 0xB2;
            storeCell(p, uint16_t(ch | (p.settings.hiliteColour << 8)));
        } else if (ch == 0x20 && s.transparentSpaces) {
            // The cell keeps what is already on the screen. Only the position moves, in step with
            // cursorCol below.
            s.writePos = uint16_t(s.writePos + 2);
        } else {
            if (shaded && ch == 0xB0) ch = 0xB2;
            putCell(p, ch);
        }
        s.cursorCol = uint8_t(s.cursorCol + 1);
        setHardwareCursor(p);
    }
}

}  // namespace

void detectVideo(Program& p) {
    Machine& m = p.m;
    // The status register lies 6 above the CRT controller's base port: 3D4h gives 3DAh, 3B4h gives
    // 3BAh.
    p.screen.crtStatusPort = uint16_t(m.bdaWord(bda::crtPort) + 6);
    // Both equipment bits set mean a monochrome adapter, whose text memory is at B000h.
    p.screen.videoSegment = (m.bdaWord(bda::equipment) & 0x30) == 0x30 ? 0xB000 : 0xB800;
}

// Brings writePos in line with the logical cursor, two bytes a cell: row 5, column 10 gives (400 +
// 10) * 2 = 820.
void cellOffset(Program& p) {
    ScreenState& s = p.screen;
    s.writePos = uint16_t((s.cursorRow * 80 + s.cursorCol) * 2);
}

void setHardwareCursor(Program& p) {
    ScreenState& s = p.screen;
    // A row decremented below 0 has wrapped to 255, which reads as -1 here and becomes row 0.
    if (int8_t(s.cursorRow) < 0) s.cursorRow = 0;
    p.m.videoSetCursorPosition(s.cursorRow, s.cursorCol);
}

// Bit 5 of the start line switches the cursor off.
void hideCursor(Program& p) { p.m.videoSetCursorShape(0x20, 0); }
void showCursor(Program& p) { p.m.videoSetCursorShape(6, 7); }

void putCell(Program& p, uint8_t ch) { storeCell(p, uint16_t(ch | (p.screen.textAttr << 8))); }
void putCellWord(Program& p, uint16_t cell) { storeCell(p, cell); }

void writeCoded(Program& p, const char* coded) { writeString(p, coded, false); }
void writeShaded(Program& p, const char* coded) { writeString(p, coded, true); }

// winLeft and textAttr stay changed afterwards, so a caller that still needs its window must set
// it again.
void writeCodedAt(Program& p, uint8_t row, uint8_t col, const char* coded, uint8_t attr) {
    p.screen.winLeft = col;
    p.screen.textAttr = attr;
    gotoCell(p, row, col);
    writeCoded(p, coded);
}

void writeTextChar(Program& p, const uint8_t* text, uint32_t length, uint32_t& pos) {
    ScreenState& s = p.screen;
    s.winLeft = 0;
    uint8_t ch = text[pos];
    switch (ch) {
    case textByte::lf:
        s.cursorRow = uint8_t(s.cursorRow + 1);
        s.cursorCol = 0;
        cellOffset(p);
        return;
    case textByte::cr:
        s.cursorCol = 0;
        cellOffset(p);
        return;
    case textByte::tab:
        if (s.cursorCol < textCursor::lastTabStop) {
            // Column 10 goes to 16, and 71 to 72; the cells skipped are left as they are.
            s.cursorCol = uint8_t((s.cursorCol / 8 + 1) * 8);
            cellOffset(p);
            return;
        }
        ch = textByte::space;  // no tab stop left on the row: the tab shows as one blank
        break;
    default:
        // Other control bytes draw nothing and take no column.
        if (ch < textByte::space) return;
    }
    putCell(p, ch);
    s.cursorCol = uint8_t(s.cursorCol + 1);
    if (s.cursorCol > textCursor::lastColumn) {
        // The row is full. A line feed right behind the character would only repeat the
        // wrap, so the caller's position steps onto it and the line feed is used up.
        if (pos + 1 < length && text[pos + 1] == textByte::lf) ++pos;
        s.cursorRow = uint8_t(s.cursorRow + 1);
        s.cursorCol = 0;
    }
    cellOffset(p);
}

// `digits` may be at most 6, the size of the buffer. 1234 in three digits is cut to 999.
void showNumber(Program& p, uint8_t row, uint8_t col, uint32_t value, uint8_t digits, bool keepLeadingZeros) {
    char text[6] = {};
    uint32_t largest = 1;
    for (int i = 0; i < digits; ++i) largest *= 10;
    uint32_t rest = std::min(value, largest - 1);
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = char('0' + rest % 10);
        rest /= 10;
    }
    // 7 in three digits becomes two blanks and a 7; 0 becomes blanks only.
    for (int i = 0; !keepLeadingZeros && i < digits && text[i] == '0'; ++i) text[i] = ' ';
    gotoCell(p, row, col);
    for (int i = 0; i < digits; ++i) putCell(p, uint8_t(text[i]));
}

void cursorRight(Program& p) {
    ScreenState& s = p.screen;
    s.cursorCol = uint8_t(s.cursorCol + 1);
    if (s.cursorCol > 79) {
        s.cursorCol = 0;
        s.cursorRow = uint8_t(s.cursorRow + 1);
    }
    // Comes before cellOffset because it may correct cursorRow, which writePos is computed from.
    setHardwareCursor(p);
    cellOffset(p);
}

// Moves the logical cursor only and stops at the top left. writePos and the hardware cursor keep
// their old place until the caller sets them.
void cursorBack(Program& p) {
    ScreenState& s = p.screen;
    if (s.cursorCol > 0) {
        --s.cursorCol;
    } else if (s.cursorRow > 0) {
        s.cursorCol = 79;
        --s.cursorRow;
    }
}

void clearWindow(Program& p) {
    ScreenState& s = p.screen;
    // The pointer is drawn by altering a cell, so it is taken off before the cells beneath it
    // change.
    mouseHide(p);
    // A count of 0 blanks the whole rectangle.
    p.m.videoScrollUp(0, s.textAttr, s.winTop, s.winLeft, s.winBottom, s.winRight);
    mouseShow(p);
}

void clearScreen(Program& p) { p.m.videoScrollUp(0, 0x07, 0, 0, 24, 79); }

void scrollWindowUp(Program& p) {
    ScreenState& s = p.screen;
    mouseHide(p);
    // The rightmost column is left out and stays in place while the rest scrolls.
    p.m.videoScrollUp(1, s.textAttr, s.winTop, s.winLeft, s.winBottom, uint8_t(s.winRight - 1));
    mouseShow(p);
}

void scrollWindowDown(Program& p) {
    ScreenState& s = p.screen;
    mouseHide(p);
    p.m.videoScrollDown(1, s.textAttr, s.winTop, s.winLeft, s.winBottom, uint8_t(s.winRight - 1));
    mouseShow(p);
}

// Draws a double-line border on the window's edge cells in textAttr, leaving the inside untouched.
// writePos ends up behind the bottom right corner while the logical cursor stays, so a gotoCell is
// needed before further text.
void drawFrame(Program& p) {
    ScreenState& s = p.screen;
    mouseHide(p);
    auto at = [&](int row, int col, uint8_t ch) {
        s.writePos = uint16_t((row * 80 + col) * 2);
        putCell(p, ch);
    };
    for (int row = s.winTop + 1; row <= s.winBottom - 1; ++row) {
        at(row, s.winLeft, 0xBA);
        at(row, s.winRight, 0xBA);
    }
    for (int col = s.winLeft + 1; col <= s.winRight - 1; ++col) {
        at(s.winTop, col, 0xCD);
        at(s.winBottom, col, 0xCD);
    }
    at(s.winTop, s.winLeft, 0xC9);
    at(s.winTop, s.winRight, 0xBB);
    at(s.winBottom, s.winLeft, 0xC8);
    at(s.winBottom, s.winRight, 0xBC);
    mouseShow(p);
}

// The hardware cursor is not moved.
void gotoCell(Program& p, uint8_t row, uint8_t col) {
    p.screen.cursorRow = row;
    p.screen.cursorCol = col;
    cellOffset(p);
}

// All four edges are inclusive, and columns come before rows, unlike gotoCell.
void setWindow(Program& p, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    ScreenState& s = p.screen;
    s.winLeft = left;
    s.winTop = top;
    s.winRight = right;
    s.winBottom = bottom;
}

}  // namespace qm
