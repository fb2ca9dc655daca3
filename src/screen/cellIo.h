#pragma once
// Small cell helpers of every screen. The file list reads its names and marks back from the
// screen through the BIOS (read the cell at the hardware cursor, write a character with or
// without its attribute); the menus, dialogs and setup screens write plain texts cell by cell
// with the retrace-timed writer and keep the cursor where it was around their drawing.
#include <cstdint>

namespace qm {

struct Program;

uint16_t biosCellAt(Program& p, uint8_t row, uint8_t col);  // 08h at (row, col)
inline uint8_t charOfCell(uint16_t cell) { return uint8_t(cell & 0xFF); }
void biosWriteCell(Program& p, uint8_t row, uint8_t col, uint8_t ch, uint8_t attr);  // 09h
void biosWriteChar(Program& p, uint8_t row, uint8_t col, uint8_t ch);                // 0Ah
// Plain text (no codes) from (row, col) with `attr`; stops at column 79 of the row.
void writePlain(Program& p, uint8_t row, uint8_t col, const char* text, uint8_t attr);
// Blanks over columns left..right of one row, in `attr`.
void clearRow(Program& p, uint8_t row, uint8_t left, uint8_t right, uint8_t attr);

// The logical cursor, saved around drawing that must leave the list cursor where it was.
struct SavedCursor {
    explicit SavedCursor(Program& p);
    ~SavedCursor();
    Program& p;
    uint8_t row, col;
    uint8_t winLeft, winTop, winRight, winBottom, textAttr;
};

}  // namespace qm
