#pragma once
// Small pieces the setup screens share: a saved, filled and framed window, numbers in three
// columns, a prompt line read with the text cursor showing, and the wait for a key or the
// right button.
#include <cstdint>

namespace qm {

struct Program;

// Saves the rectangle, fills it with `fill` and frames it in `frame`; the rectangle stays the
// current one. The pointer is hidden meanwhile.
void openFramedWindow(Program& p, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fill,
                      uint8_t frame);
// `value` as three characters with leading blanks, at (row, col) in `attr`.
void writeThreeDigits(Program& p, uint8_t row, uint8_t col, unsigned value, uint8_t attr);
// Reads a line of at most `capacity` characters typed at (row, col) in `attr`, with the
// text cursor on while it is typed. `buffer` is a line-input buffer of capacity + 4 bytes.
void readLineAt(Program& p, uint8_t row, uint8_t col, uint8_t attr, uint8_t* buffer, uint8_t capacity);

// Polls the mouse and the keyboard in turn. A key: true, the key taken into `key`. The right
// button: false once it is up again. Other buttons are waited out and do nothing.
bool takeKeyOrRightClick(Program& p, uint16_t& key);

}  // namespace qm
