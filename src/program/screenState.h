#pragma once
// Screen output state: the logical cursor, the write position in video memory, the current
// rectangle and attribute, and the region stack that saves the areas under open windows.
#include <cstdint>

namespace qm {

struct ScreenState {
    uint16_t videoSegment = 0xB800;
    uint16_t crtStatusPort = 0x3DA;
    uint8_t cursorRow = 0;
    uint8_t cursorCol = 0;  // may run past 79
    uint16_t writePos = 0;  // byte offset of the next cell
    uint8_t winLeft = 0, winTop = 0, winRight = 79, winBottom = 24;
    uint8_t textAttr = 0x07;
    uint8_t transparentSpaces = 0;
    uint8_t barColour = 0x1F;  // from markColour at every full redraw

    static constexpr int regionStackSize = 7400;
    uint8_t regionStack[regionStackSize] = {};
    // Depth of open windows and which of them were not saved, so that the matching close of
    // a window that did not fit does nothing.
    uint8_t windowDepth = 0;
    uint64_t unsavedWindows = 0;  // bit n: the window at depth n was not saved
};

}  // namespace qm
