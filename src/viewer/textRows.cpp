// The viewer's division of a text into rows, counted without drawing (finding a line, End).
// It follows writeTextChar's column rules step for step; the drawing in textViewer.cpp takes
// its rows from writeTextChar itself, and the two must agree.
#include "viewer/textRows.h"

#include "screen/screenOutput.h"
#include "screen/textBytes.h"

namespace qm {

RowEnd rowEnd(const uint8_t* text, uint32_t length, uint32_t start) {
    unsigned col = 0, bytes = 0;
    uint32_t pos = start;
    while (pos < length) {
        uint8_t b = text[pos++];
        if (b == textByte::lf) return {pos, true};
        if (b == textByte::cr) col = 0;
        else if (b == textByte::tab && col < textCursor::lastTabStop) col = (col / 8 + 1) * 8;
        else if (b >= textByte::space || b == textByte::tab) ++col;
        ++bytes;
        if (col > textCursor::lastColumn || bytes == textRow::maxBytes) {
            if (pos < length && text[pos] == textByte::lf) ++pos;
            return {pos, true};
        }
    }
    return {pos, false};
}

}  // namespace qm
