#include "machine/bios/keyCodes.h"

#include <array>
#include <cctype>

namespace qm::key {

uint16_t ctrlLetter(char letter) {
    int c = std::toupper(static_cast<unsigned char>(letter));
    return word(letterScan(letter), uint8_t(c - 'A' + 1));
}

uint16_t altLetter(char letter) { return word(letterScan(letter), 0); }

uint16_t altDigit(char digit) {
    int n = digit == '0' ? 10 : digit - '0';  // 1..9 then 0, as on the keyboard's top row
    return word(uint8_t(0x77 + n), 0);
}
}  // namespace qm::key

namespace qm {

namespace {

using namespace key;

// Scan code of the key that types a printable ASCII character (shifted or not).
uint8_t printableScan(char c) {
    if (std::isalpha(static_cast<unsigned char>(c))) return letterScan(c);
    switch (c) {
    // clang-format would put each case label, and each statement, on a line of its own: the cases
    // here are a table, a line each.
    // clang-format off
    case '1': case '!': return 0x02;
    case '2': case '@': return 0x03;
    case '3': case '#': return 0x04;
    case '4': case '$': return 0x05;
    case '5': case '%': return 0x06;
    case '6': case '^': return 0x07;
    case '7': case '&': return 0x08;
    case '8': case '*': return 0x09;
    case '9': case '(': return 0x0A;
    case '0': case ')': return 0x0B;
    case '-': case '_': return 0x0C;
    case '=': case '+': return 0x0D;
    case '[': case '{': return 0x1A;
    case ']': case '}': return 0x1B;
    case ';': case ':': return 0x27;
    case '\'': case '"': return 0x28;
    case '`': case '~': return 0x29;
    case '\\': case '|': return 0x2B;
    case ',': case '<': return 0x33;
    case '.': case '>': return 0x34;
    case '/': case '?': return 0x35;
    // clang-format on
    case ' ': return 0x39;
    default: return 0;
    }
}

}  // namespace

std::optional<uint16_t> biosKeyFromChar(uint8_t ch) {
    switch (ch) {
    case 0x0D: return key::enter;
    case 0x1B: return key::esc;
    case 0x08: return key::backspace;
    case 0x09: return key::tab;
    default: break;
    }
    if (ch >= 1 && ch <= 26) return key::ctrlLetter(char('A' + ch - 1));
    if (ch >= 0x80) return key::word(0, ch);  // Alt + keypad digits
    if (ch < 0x20 || ch == 0x7F) return std::nullopt;
    uint8_t scan = printableScan(char(ch));
    if (scan == 0) return std::nullopt;
    return key::word(scan, ch);
}

}  // namespace qm
