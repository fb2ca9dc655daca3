#pragma once
// The two transformations a text byte passes on its way to the printer or a redirected file:
// the box-character translation (IBM line drawing and everything from 7Fh up to one of twelve
// user-chosen characters) and the control-character filter; and the blank-line rule of print
// modes 2 and 3, which the engine, the preview and redirect share.
#include <array>
#include <cstddef>
#include <cstdint>

#include "program/program.h"
#include "screen/textBytes.h"

namespace qm {

namespace textByte {
constexpr uint8_t firstTranslated = 0x7F;  // bytes below pass the translation unchanged
}

// The byte to print in place of `b` with user-defined box graphics: `b` itself below 7Fh,
// else the userBoxChars entry of its class. Callers apply it only while userBoxGraphics is 1.
uint8_t translateBoxChar(const Program& p, uint8_t b);

// The filter: true when `b` is dropped, that is filterControls is 1 and `b` is a control
// character other than TAB, LF and CR. The form feed is dropped before this, whatever it says.
inline bool filterDrops(const Program& p, uint8_t b) {
    return p.settings.filterControls == 1 && b < 0x20 && b != textByte::tab && b != textByte::lf &&
           b != textByte::cr;
}

// The blank-line rule. A byte other than CR, LF and space ends a run of blank lines.
inline bool endsBlankRun(uint8_t b) { return b != textByte::cr && b != textByte::lf && b != textByte::space; }
// One more line end in the run. The count stays at its top instead of wrapping to 0, so that
// a very long run of blank lines never lets a blank line through.
inline uint8_t lengthenBlankRun(uint8_t blankRun) { return blankRun == 0xFF ? blankRun : uint8_t(blankRun + 1); }
// True when the line end that has just made the run `blankRun` long is dropped in `printMode`:
// mode 2 keeps the first two line ends of a run (one blank line), mode 3 only the first.
inline bool blankLineDropped(uint8_t printMode, uint8_t blankRun) {
    if (printMode == 2) return blankRun > 2;
    if (printMode == 3) return blankRun > 1;
    return false;
}

// Bytes that a pass over a file takes in bulk, a run at a time, because they pass its rules
// unchanged. `isPlain(b)` tells the set; every byte outside it must be a control character
// (below 20h) or, with `upperOutside`, one from 7Fh up.
struct PlainBytes {
    template <typename IsPlain>
    PlainBytes(IsPlain isPlain, bool upperHalfOutside) : upperOutside(upperHalfOutside) {
        for (int b = 0; b < 256; ++b) in[size_t(b)] = isPlain(uint8_t(b));
    }
    std::array<bool, 256> in{};
    bool upperOutside;
};
// Where the run of plain bytes that starts at `at` ends (`n` at the most): sixteen bytes at a
// time with SSE2, else eight, looking up only those that can be outside the set.
size_t plainRunEnd(const PlainBytes& plain, const uint8_t* bytes, size_t at, size_t n);

}  // namespace qm
