/*
 * Turns what a terminal sends into 16-bit BIOS key words. Keys named by escape sequence go through
 * namedKeyWord, bytes sent as themselves through asciiKeyWord, and both take modifiers as keyMod
 * bits, which fromParameter derives from xterm's number. The functions keep no state, and a result
 * of 0 means no key.
 */
#include "terminal/terminalKeys.h"

#include "machine/bios/keyCodes.h"

namespace qm {

unsigned keyMod::fromParameter(long p) {
    // 1 stands for no modifier, so it shares the 0 of values out of range.
    if (p < 2 || p > 16) return 0;
    unsigned bits = static_cast<unsigned>(p - 1);
    // For example, 10 gives bits 9, that is 8 and 1: Alt with Shift.
    return (bits & 1 ? shift : 0) | (bits & (2 | 8) ? alt : 0) | (bits & 4 ? ctrl : 0);
}

namespace {

struct Row {
    uint16_t plain, control, alternate;
};

// Cursor and editing keys: Shift gives the plain word (the BIOS tells Shift by its flags only).
Row editRow(NamedKey k) {
    using namespace key;
    switch (k) {
    case NamedKey::up: return {up, ctrlUp, altUp};
    case NamedKey::down: return {down, ctrlDown, altDown};
    case NamedKey::left: return {left, ctrlLeft, altLeft};
    case NamedKey::right: return {right, ctrlRight, altRight};
    case NamedKey::home: return {home, ctrlHome, altHome};
    case NamedKey::end: return {end, ctrlEnd, altEnd};
    case NamedKey::pgUp: return {pgUp, ctrlPgUp, altPgUp};
    case NamedKey::pgDn: return {pgDn, ctrlPgDn, altPgDn};
    case NamedKey::ins: return {ins, ctrlIns, altIns};
    case NamedKey::del: return {del, ctrlDel, altDel};
    default: return {0, 0, 0};
    }
}

}  // namespace

// With several modifiers held the PC keyboard gives Alt's word before Ctrl's before Shift's.
uint16_t namedKeyWord(NamedKey k, unsigned mods) {
    const bool alt = mods & keyMod::alt, ctrl = mods & keyMod::ctrl, shift = mods & keyMod::shift;
    if (k >= NamedKey::f1 && k <= NamedKey::f12) {
        // Needs f1 to f12 to stay consecutive in NamedKey; f5 gives n = 5.
        int n = static_cast<int>(k) - static_cast<int>(NamedKey::f1) + 1;
        return alt ? key::altF(n) : ctrl ? key::ctrlF(n) : shift ? key::shiftF(n) : key::f(n);
    }
    switch (k) {
    case NamedKey::tab: return alt ? key::altTab : ctrl ? key::ctrlTab : shift ? key::shiftTab : key::tab;
    // Enter, Esc and Backspace have no Shift word, so Shift falls through to the plain one; Esc
    // disregards Ctrl too.
    case NamedKey::enter: return alt ? key::altEnter : ctrl ? key::ctrlEnter : key::enter;
    case NamedKey::esc: return alt ? key::altEsc : key::esc;
    case NamedKey::backspace: return alt ? key::altBackspace : ctrl ? key::ctrlBackspace : key::backspace;
    default: break;
    }
    Row r = editRow(k);
    return alt ? r.alternate : ctrl ? r.control : r.plain;
}

uint16_t asciiKeyWord(uint8_t ch, unsigned mods) {
    if (mods & keyMod::alt) {
        if (ch >= 'a' && ch <= 'z') return key::altLetter(static_cast<char>(ch));
        if (ch >= 'A' && ch <= 'Z') return key::altLetter(static_cast<char>(ch));
        if (ch >= '0' && ch <= '9') return key::altDigit(static_cast<char>(ch));
        if (ch == '-' || ch == '_') return key::altMinus;  // Alt with the top row's last two keys
        if (ch == '=' || ch == '+') return key::altEquals;
        if (ch == ' ') return key::space;
        // Enter, Backspace and Tab must be tested before the control-code range below, which
        // contains 0x0D, 0x0A, 0x08 and 0x09 and would turn Alt+Enter into Alt+M.
        if (ch == 0x0D || ch == 0x0A) return key::altEnter;
        if (ch == 0x7F || ch == 0x08) return key::altBackspace;
        if (ch == 0x09) return key::altTab;
        // A control code goes back to its letter: 0x03 becomes 'A' + 2, 'C', so Ctrl+Alt+C gives
        // Alt's word.
        if (ch >= 0x01 && ch <= 0x1A) return key::altLetter(static_cast<char>('A' + ch - 1));
        return 0;  // Alt with other punctuation gives no key through function 00h
    }
    switch (ch) {
    case 0x7F:
    case 0x08: return key::backspace;  // terminals differ in what Backspace sends
    // Raw mode clears ICRNL, so Enter arrives as 0x0D and a bare 0x0A is Ctrl+J.
    case 0x0A: return key::ctrlLetter('J');
    case 0x00: return key::ctrl2;  // Ctrl+2 (Ctrl+@, Ctrl+Space)
    case 0x1C: return key::ctrlBackslash;
    case 0x1D: return key::ctrlRightBracket;
    case 0x1E: return key::ctrl6;
    case 0x1F: return key::ctrlMinus;
    default: break;
    }
    auto w = biosKeyFromChar(ch);
    return w ? *w : 0;
}

}  // namespace qm
