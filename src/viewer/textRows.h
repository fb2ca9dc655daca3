#pragma once
// How the viewer divides a text into screen rows. A row starts at column 0 and ends at a line
// feed (taken, not shown), at the wrap past column 79, or after 81 bytes that did neither
// (carriage returns and control bytes move no column); a line feed right behind a wrap or
// behind the 81st byte is taken with it, so a full row never adds an empty one. Each row is one
// line of the line counter. The page display, the one-line scroll and the finding of a line
// all divide the text this way, so paging forward shows every byte once.
#include <cstdint>

namespace qm {

namespace textRow {
constexpr uint8_t maxBytes = 81;  // bytes of a row that neither wraps nor meets a line feed
}  // namespace textRow

struct RowEnd {
    uint32_t next;  // the first byte of the following row
    bool closed;    // ended by a line feed, a wrap or the byte limit, not by the text's end
};

// The row of `text` (`length` bytes) that starts at `start`, by the cursor rules of
// writeTextChar from column 0.
RowEnd rowEnd(const uint8_t* text, uint32_t length, uint32_t start);

}  // namespace qm
