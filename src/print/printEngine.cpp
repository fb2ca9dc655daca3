#include "print/printEngine.h"

#include "program/program.h"

namespace qm {

bool countLineByte(Program& p, uint8_t b) {
    PrintState& s = p.print;
    ++s.lineColumn;
    bool wrap = s.lineColumn > printPage::lineWidth;
    if (wrap) s.lineColumn = 0;
    if (b == 0x0A || wrap) {
        s.lineColumn = 0;
        return true;
    }
    return false;
}

bool countLine(Program& p) {
    PrintState& s = p.print;
    if (++s.pageLine < printPage::linesPerPage) return false;
    s.pageLine = 0;
    return true;
}

void showNumber(Program&, uint8_t, uint8_t, uint16_t, uint8_t, bool) {}

PassResult printFile(Program&) { return PassResult::endOfFile; }

} // namespace qm
