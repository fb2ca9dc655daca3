/*
 * Looks up, for one code-page byte, the line arms or the filled part of its character cell. The
 * two functions answer for separate ranges, so a caller can try one after the other, and a false
 * answer leaves the caller's output as it was.
 */
#include "dotmatrix/pdf/boxGlyphs.h"

namespace qm {

namespace {

// B3h to DAh in order: up, down, left, right.
constexpr BoxArms arms[] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},  // B3-B8
    {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},  // B9-BE
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},  // BF-C4
    {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},  // C5-CA
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // CB-D0
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},  // D1-D6
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},                              // D7-DA
};

}  // namespace

bool boxArms(uint8_t ch, BoxArms& out) {
    if (ch < 0xB3 || ch > 0xDA) return false;
    // The index counts from B3h, so the table's order matters: C4h reads entry 17, {0, 0, 1, 1}, a
    // single horizontal line.
    out = arms[ch - 0xB3];
    return true;
}

bool blockShape(uint8_t ch, BlockShape& s) {
    switch (ch) {
    case 0xB0: s = {0, 0, 1, 1, 0.25f}; return true;
    case 0xB1: s = {0, 0, 1, 1, 0.5f}; return true;
    case 0xB2: s = {0, 0, 1, 1, 0.75f}; return true;
    case 0xDB: s = {0, 0, 1, 1, 1}; return true;
    // Top is measured downwards, so 0.5 to 1 fills the lower half.
    case 0xDC: s = {0, 0.5f, 1, 1, 1}; return true;
    case 0xDD: s = {0, 0, 0.5f, 1, 1}; return true;
    case 0xDE: s = {0.5f, 0, 1, 1, 1}; return true;
    case 0xDF: s = {0, 0, 1, 0.5f, 1}; return true;
    default: return false;
    }
}

}  // namespace qm
