// Stand-in for the Esc dialog of a print pass until the print job lands: keys are thrown away.
#include "print/print.h"
#include "program/program.h"
#include "screen/keyboard.h"

namespace qm {

EscapeAnswer escapeCheck(Program& p) {
    uint16_t key = 0;
    peekKey(p, key);
    flushKeyboard(p);
    return EscapeAnswer::continuePrinting;
}

} // namespace qm
