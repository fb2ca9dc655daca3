#pragma once
// The bytes of a plain text file that its readers act on: the screen's text writer, the
// viewer's rows and printing's rules (translation, filter, blank lines, page ends).
#include <cstdint>

namespace qm::textByte {
constexpr uint8_t tab = 0x09, lf = 0x0A, formFeed = 0x0C, cr = 0x0D, space = 0x20;
}
