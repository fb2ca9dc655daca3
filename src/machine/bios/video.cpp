// BIOS video services, INT 10h, on page 0 of the 80x25 text screen.
#include "machine/machineImpl.h"

namespace qm {

namespace {
constexpr int cols = 80, rows = 25;

// Bounds are inclusive cell positions; when empty is set they must not be used.
struct Window {
    int top, left, bottom, right;
    bool empty;
};

// Only the far edges are clamped. A window starting off the screen, such as top 30, gets bottom 24
// and so comes out empty instead of being moved into view.
Window clampWindow(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    Window w{top, left, bottom < rows ? bottom : rows - 1, right < cols ? right : cols - 1, false};
    w.empty = w.top > w.bottom || w.left > w.right;
    return w;
}

// Two bytes a cell, character then attribute: row 1, column 2 is at (80 + 2) * 2 = 164.
uint8_t* cell(uint8_t* v, int row, int col) { return v + (row * cols + col) * 2; }

void copyRow(uint8_t* v, int to, int from, const Window& w) {
    for (int c = w.left; c <= w.right; ++c) {
        cell(v, to, c)[0] = cell(v, from, c)[0];
        cell(v, to, c)[1] = cell(v, from, c)[1];
    }
}

void blankRow(uint8_t* v, int row, const Window& w, uint8_t fill) {
    for (int c = w.left; c <= w.right; ++c) {
        cell(v, row, c)[0] = ' ';
        cell(v, row, c)[1] = fill;
    }
}
}  // namespace

void Machine::videoSetCursorShape(uint8_t startLine, uint8_t endLine) {
    setBdaWord(bdaPrivate::cursorShape, uint16_t(startLine << 8 | endLine));
}

void Machine::videoSetCursorPosition(uint8_t row, uint8_t col) {
    // Row in the high byte: row 2, column 5 is stored as 0205h. Nothing is clamped here, so
    // readers must cope with positions off the screen.
    setBdaWord(bdaPrivate::cursorPosition, uint16_t(row << 8 | col));
}

void Machine::videoGetCursorPosition(uint8_t& row, uint8_t& col) const {
    uint16_t pos = bdaWord(bdaPrivate::cursorPosition);
    row = uint8_t(pos >> 8);
    col = uint8_t(pos);
}

bool Machine::cursorVisible() const {
    uint16_t shape = bdaWord(bdaPrivate::cursorShape);
    uint8_t start = uint8_t(shape >> 8), end = uint8_t(shape);
    if (start & 0x20) return false;  // bit 5: cursor off
    uint8_t row = 0, col = 0;
    videoGetCursorPosition(row, col);
    // A start line below the end line also hides the cursor, as does a position outside the
    // screen.
    return (start & 0x1F) <= (end & 0x1F) && row < rows && col < cols;
}

void Machine::videoScrollUp(uint8_t lines, uint8_t fillAttr, uint8_t top, uint8_t left, uint8_t bottom,
                            uint8_t right) {
    Window w = clampWindow(top, left, bottom, right);
    if (w.empty) return;
    int height = w.bottom - w.top + 1;
    int n = (lines == 0 || lines >= height) ? height : lines;  // 0 clears the window
    uint8_t* v = videoMemory();
    // Top to bottom, so each source row is read before it is overwritten. For rows 5 to 10 and 2
    // lines, rows 7 to 10 move to 5 to 8, then 9 and 10 are blanked. With n equal to the height
    // nothing is copied.
    for (int r = w.top; r <= w.bottom - n; ++r) copyRow(v, r, r + n, w);
    for (int r = w.bottom - n + 1; r <= w.bottom; ++r) blankRow(v, r, w, fillAttr);
}

void Machine::videoScrollDown(uint8_t lines, uint8_t fillAttr, uint8_t top, uint8_t left, uint8_t bottom,
                              uint8_t right) {
    Window w = clampWindow(top, left, bottom, right);
    if (w.empty) return;
    int height = w.bottom - w.top + 1;
    int n = (lines == 0 || lines >= height) ? height : lines;
    uint8_t* v = videoMemory();
    // Bottom to top, for the same reason in the other direction: rows 5 to 8 of that window move
    // to 7 to 10, starting with row 8, and 5 and 6 are blanked.
    for (int r = w.bottom; r >= w.top + n; --r) copyRow(v, r, r - n, w);
    for (int r = w.top; r < w.top + n; ++r) blankRow(v, r, w, fillAttr);
}

namespace {
// Offset of the cursor's cell in the page (cursor positions past the screen stay in memory).
size_t cursorOffset(const Machine& m) {
    uint8_t row = 0, col = 0;
    m.videoGetCursorPosition(row, col);
    // The largest position, row 255 and column 255, gives 41310, so the cell read or written there
    // stays below 65536.
    return size_t(row * cols + col) * 2;
}
}  // namespace

uint16_t Machine::videoReadCell() const {
    size_t at = cursorOffset(*this);
    const uint8_t* v = impl_->video->data();
    return uint16_t(v[at] | v[at + 1] << 8);
}

void Machine::videoWriteCell(uint8_t ch, uint8_t attribute, uint16_t count) {
    uint8_t* v = videoMemory();
    size_t at = cursorOffset(*this);
    // A run carries on into the next row and stops at 65536 bytes; the cursor stays where it was.
    for (uint16_t i = 0; i < count && at + 1 < 65536; ++i, at += 2) {
        v[at] = ch;
        v[at + 1] = attribute;
    }
}

void Machine::videoWriteChar(uint8_t ch, uint16_t count) {
    uint8_t* v = videoMemory();
    size_t at = cursorOffset(*this);
    // Steps over the odd bytes, so the cells keep their attributes.
    for (uint16_t i = 0; i < count && at + 1 < 65536; ++i, at += 2) v[at] = ch;
}

}  // namespace qm
