#pragma once
// The BIOS keyboard words of a PC keyboard: scan code in the high byte, character code in the
// low byte (0 for extended keys), as INT 16h function 00h returns them.
#include <cstdint>
#include <optional>

namespace qm::key {

constexpr uint16_t word(uint8_t scan, uint8_t ch) { return uint16_t(scan << 8 | ch); }
constexpr uint8_t scanOf(uint16_t key) { return uint8_t(key >> 8); }
constexpr uint8_t charOf(uint16_t key) { return uint8_t(key & 0xFF); }
// An extended key, told by its scan code: character 0, or E0h from the grey cursor keys of an
// enhanced keyboard.
constexpr bool isExtended(uint16_t key) { return charOf(key) == 0 || charOf(key) == 0xE0; }

// Main keys.
constexpr uint16_t esc = 0x011B, enter = 0x1C0D, backspace = 0x0E08, tab = 0x0F09, space = 0x3920;
constexpr uint16_t shiftTab = 0x0F00, ctrlEnter = 0x1C0A, ctrlBackspace = 0x0E7F, altEsc = 0x0100,
                   altBackspace = 0x0E00, altEnter = 0x1C00, altTab = 0xA500, ctrlTab = 0x9400;
// Ctrl and Alt with the top row's and the brackets' punctuation, where the keyboard gives a word.
constexpr uint16_t ctrl2 = 0x0300, ctrl6 = 0x071E, ctrlMinus = 0x0C1F, ctrlRightBracket = 0x1B1D,
                   ctrlBackslash = 0x2B1C, altMinus = 0x8200, altEquals = 0x8300;

// Editing and cursor keys.
constexpr uint16_t home = 0x4700, up = 0x4800, pgUp = 0x4900, left = 0x4B00, right = 0x4D00, end = 0x4F00,
                   down = 0x5000, pgDn = 0x5100, ins = 0x5200, del = 0x5300;
constexpr uint16_t ctrlLeft = 0x7300, ctrlRight = 0x7400, ctrlEnd = 0x7500, ctrlPgDn = 0x7600, ctrlHome = 0x7700,
                   ctrlPgUp = 0x8400, ctrlUp = 0x8D00, ctrlDown = 0x9100, ctrlIns = 0x9200, ctrlDel = 0x9300;
constexpr uint16_t altHome = 0x9700, altUp = 0x9800, altPgUp = 0x9900, altLeft = 0x9B00, altRight = 0x9D00,
                   altEnd = 0x9F00, altDown = 0xA000, altPgDn = 0xA100, altIns = 0xA200, altDel = 0xA300;

// Function keys, n = 1..12.
constexpr uint16_t f(int n) { return n <= 10 ? word(uint8_t(0x3A + n), 0) : word(uint8_t(0x85 + n - 11), 0); }
constexpr uint16_t shiftF(int n) { return n <= 10 ? word(uint8_t(0x53 + n), 0) : word(uint8_t(0x87 + n - 11), 0); }
constexpr uint16_t ctrlF(int n) { return n <= 10 ? word(uint8_t(0x5D + n), 0) : word(uint8_t(0x89 + n - 11), 0); }
constexpr uint16_t altF(int n) { return n <= 10 ? word(uint8_t(0x67 + n), 0) : word(uint8_t(0x8B + n - 11), 0); }

// The two bytes of the words above, for code that tests a key's character code and, for an
// extended key (character 0 or E0h), its scan code.
namespace chr {
constexpr uint8_t esc = charOf(key::esc), enter = charOf(key::enter), backspace = charOf(key::backspace),
                  space = charOf(key::space);
// Ctrl with a letter ('A'..'Z'): its control code, 1..26.
constexpr uint8_t ctrl(char letter) { return uint8_t(letter & 0x1F); }
}  // namespace chr
namespace scan {
constexpr uint8_t home = scanOf(key::home), up = scanOf(key::up), pgUp = scanOf(key::pgUp),
                  left = scanOf(key::left), right = scanOf(key::right), end = scanOf(key::end),
                  down = scanOf(key::down), pgDn = scanOf(key::pgDn);
constexpr uint8_t f(int n) { return scanOf(key::f(n)); }
}  // namespace scan

// The keypad's digit keys and its point, which give digits with Num Lock on and the cursor
// keys (Home, Up, ... Ins, Del: the same scan codes, character 0) with it off. keypadScan: the
// key that types `c` ('0'..'9', '.'), 0 for any other character; keypadChar: the other way.
constexpr char keypadChars[] = "789-456+1230.";  // scan codes 47h..53h; 4Ah and 4Eh are no digits
constexpr uint8_t keypadFirstScan = 0x47;
constexpr uint8_t keypadScan(char c) {
    if ((c < '0' || c > '9') && c != '.') return 0;
    for (int i = 0; keypadChars[i]; ++i)
        if (keypadChars[i] == c) return uint8_t(keypadFirstScan + i);
    return 0;
}
constexpr char keypadChar(uint8_t scan) {
    if (scan < keypadFirstScan || scan >= keypadFirstScan + sizeof keypadChars - 1) return 0;
    char c = keypadChars[scan - keypadFirstScan];
    return c == '-' || c == '+' ? 0 : c;
}
constexpr uint8_t keypadFive = keypadScan('5');  // no cursor key: nothing with Num Lock off

// Scan code of a letter key ('A'..'Z' or 'a'..'z'); 0 for anything else.
constexpr uint8_t letterScan(char letter) {
    constexpr uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                   0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? scans[letter - 'A'] : 0;
}
// Ctrl+letter: the letter's scan code with control code 1..26.
uint16_t ctrlLetter(char letter);
// Alt+letter: the letter's scan code, character 0.
uint16_t altLetter(char letter);
// Alt+digit ('0'..'9'): scan codes 78h..81h, character 0.
uint16_t altDigit(char digit);

}  // namespace qm::key

namespace qm {

using key::charOf;
using key::isExtended;
using key::scanOf;

// The word the keyboard gives for a typed byte: printable ASCII as its key, 0Dh Enter, 1Bh Esc,
// 08h Backspace, 09h Tab, 01h..1Ah Ctrl+letter, and bytes from 80h (code page 437) as the
// Alt+keypad entry gives them (scan code 0).
std::optional<uint16_t> biosKeyFromChar(uint8_t ch);

}  // namespace qm
