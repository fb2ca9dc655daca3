#pragma once
// The bits of a text attribute byte, the high byte of a cell in video memory: the colours the
// program keeps (the settings' colours, textAttr, barColour) are such bytes.
#include <cstdint>

namespace qm::textAttribute {
constexpr uint8_t foreground = 0x0F;  // bits 0 to 3, bit 3 the bright half
constexpr uint8_t background = 0x70;  // bits 4 to 6
constexpr uint8_t blink = 0x80;       // bit 7: the character blinks
}  // namespace qm::textAttribute
