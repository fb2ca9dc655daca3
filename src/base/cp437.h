#pragma once
// Code page 437 as the PC's character generator draws it, and back from typed Unicode.
#include <cstdint>
#include <optional>

namespace qm {

// The glyph of a character cell: the PC font's symbols for 01h-1Fh and 7Fh included; 00h and
// FFh are drawn as a blank (they are empty in the font).
char32_t cp437Glyph(uint8_t ch);

// A typed character from the upper half of the code page (80h-FFh); none for anything else.
std::optional<uint8_t> cp437FromUnicode(char32_t cp);

}  // namespace qm
