// Keys from the BIOS keyboard ring, the keyboard status flags, and waiting for a key or a click.
#include "screen/keyboard.h"

#include "program/program.h"
#include "machine/machine.h"
#include "screen/input.h"

namespace qm {

// Reads, peeks at and drops keys in the BIOS ring, and saves and changes the keyboard flags.
// Taking a key also drops whatever was typed after it.
uint16_t readKey(Program& p) { return p.m.keyRead(); }

bool peekKey(Program& p, uint16_t& key) { return p.m.keyPeek(key); }

void flushKeyboard(Program& p) {
    Machine& m = p.m;
    m.cli();
    // Tail equal to head means an empty ring; with interrupts off, no key can arrive between the
    // read and the write.
    m.setBdaWord(bda::keyboardTail, m.bdaWord(bda::keyboardHead));
    m.sti();
}

bool takeKey(Program& p, uint16_t& key) {
    if (!peekKey(p, key)) return false;
    flushKeyboard(p);
    return true;
}

uint16_t waitKeyOrClick(Program& p) {
    Input input = nextInput(p, anyButtonDown);
    return input.click ? 0 : input.key;
}

uint8_t upcase(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? uint8_t(ch - 0x20) : ch; }

void numLockOff(Program& p) { p.m.biosDataArea()[bda::keyboardFlags] &= uint8_t(~bda::numLockFlag); }

// Must run before restoreKeyboardFlags, which writes this whole word back.
void saveKeyboardFlags(Program& p) { p.cmd.savedKeyboardFlags = p.m.bdaWord(bda::keyboardFlags); }

void restoreKeyboardFlags(Program& p) { p.m.setBdaWord(bda::keyboardFlags, p.cmd.savedKeyboardFlags); }

}  // namespace qm
