#pragma once
// The keys a terminal names by escape sequence, and their BIOS words with modifiers held.
#include <cstdint>

namespace qm {

// clang-format would put each key on a line of its own: the keys keep a line per group.
// clang-format off
enum class NamedKey : uint8_t {
    up, down, left, right, home, end, pgUp, pgDn, ins, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    tab, enter, esc, backspace,
};
// clang-format on

namespace keyMod {
constexpr unsigned shift = 1, alt = 2, ctrl = 4;
// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8); meta counts as Alt.
unsigned fromParameter(long p);
}  // namespace keyMod

// The word a PC keyboard gives; 0 when that combination gives no key on a PC.
uint16_t namedKeyWord(NamedKey key, unsigned mods);
// A byte the terminal sent as itself (ASCII or a control code), with Alt when ESC came first.
uint16_t asciiKeyWord(uint8_t ch, unsigned mods);

}  // namespace qm
