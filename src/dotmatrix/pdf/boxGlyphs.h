#pragma once
// The IBM line-drawing and block characters as shapes, so that a printout draws them as lines
// that join from cell to cell instead of as font glyphs that may leave gaps.
#include <cstdint>

namespace qm {

// The four arms of a line-drawing character: 0 none, 1 single line, 2 double line.
struct BoxArms {
    uint8_t up, down, left, right;
};

// The arms of B3h-DAh; false for every other character.
bool boxArms(uint8_t ch, BoxArms& arms);

// The block characters: the part of the cell that is filled (fractions of its width and
// height, from its top left) and how dark (1 solid; the shades B0h-B2h less).
struct BlockShape {
    float left, top, right, bottom, ink;
};
bool blockShape(uint8_t ch, BlockShape& shape);

}  // namespace qm
