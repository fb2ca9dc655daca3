#pragma once
// Screen output: cells written straight into video memory, coded display strings, numbers, the
// rectangle operations (clear, scroll, frame) and the region stack behind pop-up windows.
#include <cstdint>

namespace qm {

struct Program;

void detectVideo(Program& p);
void cellOffset(Program& p);
void setHardwareCursor(Program& p);
void hideCursor(Program& p);
void showCursor(Program& p);
void putCell(Program& p, uint8_t ch);         // with textAttr at writePos, writePos += 2
void putCellWord(Program& p, uint16_t cell);  // character low byte, attribute high byte
void writeCoded(Program& p, const char* coded);
void writeShaded(Program& p, const char* coded);
// A coded string from (row, col) in `attr`, its line breaks returning to `col`.
void writeCodedAt(Program& p, uint8_t row, uint8_t col, const char* coded, uint8_t attr);
// Where writeTextChar moves the cursor: a tab goes to the next multiple of 8 before
// `lastTabStop` (at or beyond it, it shows as one blank); past `lastColumn` the text wraps.
namespace textCursor {
constexpr uint8_t lastTabStop = 72, lastColumn = 79;
}
// One byte of a plain text file, text[pos]; `pos` is the caller's position in its text and
// may move on by one at a wrap. Only the `length` bytes of the text are ever read.
void writeTextChar(Program& p, const uint8_t* text, uint32_t length, uint32_t& pos);
// A number at (row, col) in the current textAttr as `digits` digits, leading zeros kept or
// shown as blanks (the page counters of printing's progress window and the preview, the
// viewer's counters); one too large for them shows as all nines.
void showNumber(Program& p, uint8_t row, uint8_t col, uint32_t value, uint8_t digits, bool keepLeadingZeros);
void cursorRight(Program& p);
void cursorBack(Program& p);
void clearWindow(Program& p);
void clearScreen(Program& p);
void scrollWindowUp(Program& p);
void scrollWindowDown(Program& p);
bool openWindow(Program& p);  // false: did not fit, nothing saved or cleared
void closeWindow(Program& p);
void drawFrame(Program& p);

// Convenience used everywhere: set the logical cursor and writePos.
void gotoCell(Program& p, uint8_t row, uint8_t col);
// Set the current rectangle.
void setWindow(Program& p, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);

}  // namespace qm
