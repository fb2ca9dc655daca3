/*
 * Turns the name of a key, as a test writes it, into a BIOS keyboard word. The public function
 * splits off at most one modifier prefix and hands the rest to withModifier, which tries function
 * keys, then the named table, then a single character. The first form that fits decides, and a
 * name that fits none gives an empty optional. Nothing is kept between calls.
 */
#include "support/keyNames.h"

#include <cctype>
#include <string>

#include "machine/bios/keyCodes.h"

namespace qm::test {

namespace {

using namespace key;

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

enum Mod { none, shift, ctrl, alt };

struct Named {
    const char* name;
    uint16_t plain, shifted, control, alternate;
};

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

// A second modifier is not split off here: "ctrl-shift-a" arrives as "shift-a", fits no form and
// gives nullopt.
std::optional<uint16_t> withModifier(Mod mod, std::string_view rest) {
    std::string l = lower(rest);
    // Function keys.
    if (l.size() >= 2 && l[0] == 'f' && std::isdigit(static_cast<unsigned char>(l[1]))) {
        int n = 0;
        for (size_t i = 1; i < l.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(l[i]))) return std::nullopt;
            n = n * 10 + (l[i] - '0');
            // Stopping inside the loop keeps a long run of digits from overflowing n: "f13" ends
            // here at 13, while "f1" passes with 1.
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
        // Turns the table's 0 into an empty result, so a caller cannot mistake it for a key word.
        if (w == 0) return std::nullopt;
        return w;
    }
    if (rest.size() != 1) return std::nullopt;
    // Taken from rest, not from the lowered copy, so "A" and "a" stay different keys.
    char c = rest[0];
    unsigned char uc = static_cast<unsigned char>(c);
    switch (mod) {
    case none: return biosKeyFromChar(uc);
    case shift:
        if (std::isalpha(uc)) return word(letterScan(c), uint8_t(std::toupper(uc)));
        // Shift changes letters only: "Shift-1" gives the same word as "1", so a shifted sign has
        // to be named by its own character.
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

}  // namespace

std::optional<uint16_t> biosKeyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.size() == 1) return withModifier(none, name);
    struct Prefix {
        const char* text;
        Mod mod;
    };
    static constexpr Prefix prefixes[] = {{"shift", shift}, {"ctrl", ctrl}, {"alt", alt}};
    for (const Prefix& p : prefixes) {
        std::string_view t = p.text;
        // The length test comes first: it makes the separator's index valid and demands at least
        // one character after it. "ctrl--" therefore means Ctrl with '-', while "ctrl-" falls
        // through and is refused as an unknown name.
        if (name.size() > t.size() + 1 && lower(name.substr(0, t.size())) == t &&
            (name[t.size()] == '-' || name[t.size()] == '+'))
            return withModifier(p.mod, name.substr(t.size() + 1));
    }
    return withModifier(none, name);
}

}  // namespace qm::test
