#include "machine/bios/keyCodes.h"

#include <array>
#include <cctype>
#include <string>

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

} // namespace qm::key

namespace qm {

namespace {

using namespace key;

// Scan code of the key that types a printable ASCII character (shifted or not).
uint8_t printableScan(char c) {
    if (std::isalpha(static_cast<unsigned char>(c))) return letterScan(c);
    switch (c) {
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
    case ' ': return 0x39;
    default: return 0;
    }
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

enum Mod { none, shift, ctrl, alt };

struct Named { const char* name; uint16_t plain, shifted, control, alternate; };

// Named keys and their words with no modifier, Shift, Ctrl and Alt (0: no such combination).
constexpr Named namedKeys[] = {
    {"esc", esc, esc, esc, altEsc},
    {"escape", esc, esc, esc, altEsc},
    {"enter", enter, enter, ctrlEnter, altEnter},
    {"return", enter, enter, ctrlEnter, altEnter},
    {"backspace", backspace, backspace, ctrlBackspace, altBackspace},
    {"bs", backspace, backspace, ctrlBackspace, altBackspace},
    {"tab", tab, shiftTab, ctrlTab, altTab},
    {"space", space, space, space, space},
    {"home", home, home, ctrlHome, altHome},
    {"end", end, end, ctrlEnd, altEnd},
    {"up", up, up, ctrlUp, altUp},
    {"down", down, down, ctrlDown, altDown},
    {"left", left, left, ctrlLeft, altLeft},
    {"right", right, right, ctrlRight, altRight},
    {"pgup", pgUp, pgUp, ctrlPgUp, altPgUp},
    {"pageup", pgUp, pgUp, ctrlPgUp, altPgUp},
    {"pgdn", pgDn, pgDn, ctrlPgDn, altPgDn},
    {"pagedown", pgDn, pgDn, ctrlPgDn, altPgDn},
    {"ins", ins, ins, ctrlIns, altIns},
    {"insert", ins, ins, ctrlIns, altIns},
    {"del", del, del, ctrlDel, altDel},
    {"delete", del, del, ctrlDel, altDel},
};

std::optional<uint16_t> withModifier(Mod mod, std::string_view rest) {
    std::string l = lower(rest);
    // Function keys.
    if (l.size() >= 2 && l[0] == 'f' && std::isdigit(static_cast<unsigned char>(l[1]))) {
        int n = 0;
        for (size_t i = 1; i < l.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(l[i]))) return std::nullopt;
            n = n * 10 + (l[i] - '0');
            if (n > 12) return std::nullopt;
        }
        if (n < 1) return std::nullopt;
        switch (mod) {
        case none: return f(n);
        case shift: return shiftF(n);
        case ctrl: return ctrlF(n);
        case alt: return altF(n);
        }
    }
    for (const Named& k : namedKeys) {
        if (l != k.name) continue;
        uint16_t w = mod == none ? k.plain : mod == shift ? k.shifted : mod == ctrl ? k.control : k.alternate;
        if (w == 0) return std::nullopt;
        return w;
    }
    if (rest.size() != 1) return std::nullopt;
    char c = rest[0];
    unsigned char uc = static_cast<unsigned char>(c);
    switch (mod) {
    case none: return biosKeyFromChar(uc);
    case shift:
        if (std::isalpha(uc)) return word(letterScan(c), uint8_t(std::toupper(uc)));
        return biosKeyFromChar(uc);
    case ctrl:
        if (std::isalpha(uc)) return ctrlLetter(c);
        switch (c) {
        case '[': return word(0x1A, 0x1B);
        case ']': return word(0x1B, 0x1D);
        case '\\': return word(0x2B, 0x1C);
        case '6': return word(0x07, 0x1E);
        case '-': return word(0x0C, 0x1F);
        case '2': return word(0x03, 0x00);
        default: return std::nullopt;
        }
    case alt:
        if (std::isalpha(uc)) return altLetter(c);
        if (std::isdigit(uc)) return altDigit(c);
        if (c == '-') return word(0x82, 0);
        if (c == '=') return word(0x83, 0);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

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

std::optional<uint16_t> biosKeyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.size() == 1) return withModifier(none, name);
    struct Prefix { const char* text; Mod mod; };
    static constexpr Prefix prefixes[] = {{"shift", shift}, {"ctrl", ctrl}, {"alt", alt}};
    for (const Prefix& p : prefixes) {
        std::string_view t = p.text;
        if (name.size() > t.size() + 1 && lower(name.substr(0, t.size())) == t &&
            (name[t.size()] == '-' || name[t.size()] == '+'))
            return withModifier(p.mod, name.substr(t.size() + 1));
    }
    return withModifier(none, name);
}

} // namespace qm
