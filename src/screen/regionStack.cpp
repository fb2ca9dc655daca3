// The region stack: the screen areas under open windows, saved as records packed one after
// another in a fixed 7400-byte area. A record is a 6-byte header (top-left, bottom-right,
// link to the next record) followed by the saved cells; link 0 marks the free record.
#include <cstring>

#include "program/program.h"
#include "machine/machine.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr int headerSize = 6;
constexpr int maxTrackedDepth = 64;  // bits in ScreenState::unsavedWindows

uint16_t wordAt(const uint8_t* area, int offset) { return uint16_t(area[offset] | (area[offset + 1] << 8)); }

void setWordAt(uint8_t* area, int offset, uint16_t value) {
    area[offset] = uint8_t(value & 0xFF);
    area[offset + 1] = uint8_t(value >> 8);
}

// Follows the chain from the start of the area to the free record; `previous` is the last
// used record, or -1 when the stack is empty.
int findFree(const uint8_t* area, int& previous) {
    previous = -1;
    int offset = 0;
    for (;;) {
        if (offset + headerSize > ScreenState::regionStackSize) return -1;
        uint16_t link = wordAt(area, offset + 4);
        if (link == 0) return offset;
        if (link <= offset || link > ScreenState::regionStackSize) return -1;  // damaged chain
        previous = offset;
        offset = link;
    }
}

// Remembers, for the window now being opened, whether it was saved.
void noteOpened(ScreenState& s, bool saved) {
    if (s.windowDepth < maxTrackedDepth) {
        if (saved) s.unsavedWindows &= ~(uint64_t(1) << s.windowDepth);
        else s.unsavedWindows |= uint64_t(1) << s.windowDepth;
    }
    if (s.windowDepth < 255) ++s.windowDepth;
}

}  // namespace

bool openWindow(Program& p) {
    ScreenState& s = p.screen;
    int columns = s.winRight - s.winLeft + 1;
    int rows = s.winBottom - s.winTop + 1;
    int previous = 0;
    int start = findFree(s.regionStack, previous);
    int cellBytes = rows * columns * 2;
    if (columns <= 0 || rows <= 0 || start < 0 || start + 12 + cellBytes >= ScreenState::regionStackSize) {
        noteOpened(s, false);
        return false;
    }
    mouseHide(p);
    const uint8_t* video = p.m.videoMemory();
    int at = start + headerSize;
    for (int row = s.winTop; row <= s.winBottom; ++row) {
        std::memcpy(s.regionStack + at, video + (row * 80 + s.winLeft) * 2, size_t(columns) * 2);
        at += columns * 2;
    }
    setWordAt(s.regionStack, start, uint16_t(s.winLeft | (s.winTop << 8)));
    setWordAt(s.regionStack, start + 2, uint16_t(s.winRight | (s.winBottom << 8)));
    setWordAt(s.regionStack, start + 4, uint16_t(at));
    p.m.videoScrollUp(0, s.textAttr, s.winTop, s.winLeft, s.winBottom, s.winRight);
    mouseShow(p);
    noteOpened(s, true);
    return true;
}

void closeWindow(Program& p) {
    ScreenState& s = p.screen;
    if (s.windowDepth > 0) {
        --s.windowDepth;
        if (s.windowDepth < maxTrackedDepth) {
            uint64_t bit = uint64_t(1) << s.windowDepth;
            if (s.unsavedWindows & bit) {
                // Its open found no room and saved nothing: taking a record now would
                // restore the enclosing window's area instead.
                s.unsavedWindows &= ~bit;
                return;
            }
        }
    }
    int last = -1;
    if (findFree(s.regionStack, last) < 0 || last < 0) return;
    mouseHide(p);
    uint16_t topLeft = wordAt(s.regionStack, last);
    uint16_t bottomRight = wordAt(s.regionStack, last + 2);
    int end = wordAt(s.regionStack, last + 4);
    setWindow(p, uint8_t(topLeft & 0xFF), uint8_t(topLeft >> 8), uint8_t(bottomRight & 0xFF),
              uint8_t(bottomRight >> 8));
    int at = last + headerSize;
    for (int row = s.winTop; row <= s.winBottom; ++row) {
        s.writePos = uint16_t((row * 80 + s.winLeft) * 2);
        for (int col = s.winLeft; col <= s.winRight; ++col, at += 2) putCellWord(p, wordAt(s.regionStack, at));
    }
    int zeroEnd = end + 1 < ScreenState::regionStackSize ? end + 1 : ScreenState::regionStackSize;
    std::memset(s.regionStack + last, 0, size_t(zeroEnd - last));
    mouseShow(p);
}

}  // namespace qm
