// The line editor of every prompt. The buffer is laid out as for the DOS buffered input:
// [0] capacity, [1] result (count, or FFh after Esc), [2..] text, then 0Dh and 00h.
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

bool typeable(uint8_t ch) { return ch == 0x1A || (ch >= 0x1C && ch <= 0x1F) || ch >= 0x20; }

void rubOut(Program& p, unsigned& count) {
    if (count == 0) return;
    --count;
    cursorBack(p);
    setHardwareCursor(p);  // the visible cursor follows, onto the cell the next key fills
    cellOffset(p);
    putCell(p, ' ');
    p.screen.writePos = uint16_t(p.screen.writePos - 2);  // the next character goes here
}

}  // namespace

void lineInput(Program& p, uint8_t* buffer) {
    const unsigned capacity = buffer[0];
    unsigned count = 0;
    bool escaped = false;
    for (;;) {
        uint16_t key = readKey(p);  // one by one: keys typed ahead all count
        uint8_t ch = charOf(key);
        if (ch == key::chr::enter) break;
        if (ch == key::chr::esc) {
            escaped = true;
            break;
        }
        if (ch == key::chr::backspace) {
            rubOut(p, count);
        } else if (ch == 0x00) {
            if (scanOf(key) == key::scan::left) rubOut(p, count);
        } else if (typeable(ch)) {
            if (count < capacity) {
                buffer[2 + count] = ch;
                putCell(p, ch);
                cursorRight(p);
                ++count;
            }
        }
    }
    buffer[2 + count] = 0x0D;
    buffer[3 + count] = 0x00;
    uint8_t result = escaped ? lineInputEscaped : uint8_t(count);
    buffer[1] = result;
    p.input.lineInputResult = result;
}

bool lineInputNumber(const uint8_t* buffer, unsigned& value) {
    unsigned count = buffer[1];
    if (count == 0 || count == lineInputEscaped) return false;
    value = 0;
    for (unsigned i = 0; i < count; ++i) {
        uint8_t ch = buffer[2 + i];
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + unsigned(ch - '0');
    }
    return true;
}

}  // namespace qm
