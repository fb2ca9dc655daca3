#pragma once
// The SettingsBlock: every saved setting, the exact byte image of the data file (198 bytes, no
// header). Read over at start-up, changed in place while the program runs, written at exit.
#include <cstddef>
#include <cstdint>

namespace qm {

// The printer code slots of SettingsBlock::printerCodes, as printing sends them and the
// printer codes editor edits them.
namespace codeSlot {
constexpr int initialize = 0, formLength = 1, skipPerforation = 2, releaseSkip = 3, pica = 4, compress = 5,
              nlq = 6, end = 7;
constexpr int maxCodes = 9;        // bytes a slot sends at most
constexpr uint8_t endMark = 0xFF;  // ends a slot's code; first byte FFh: deselected
}  // namespace codeSlot

struct SettingsBlock {
    uint8_t normalColour;         //   0
    uint8_t listColour;           //   1 copy of normalColour, set after loading
    uint8_t hiliteColour;         //   2
    uint8_t markColour;           //   3
    uint8_t cursorColour;         //   4 bit 7: cursor blink
    uint8_t todayColour;          //   5
    uint8_t headerOff;            //   6 0 = header on
    uint8_t printMode;            //   7 1, 2 or 3
    uint8_t imitateSkip;          //   8
    char fileMask[68];            //   9 NUL-terminated, "*.*"
    uint8_t reserved77;           //  77
    uint8_t reserved78[2];        //  78
    uint8_t reserved80[2];        //  80
    uint8_t userBoxChars[12];     //  82
    uint8_t userBoxGraphics;      //  94
    uint8_t autoMarkAdvance;      //  95
    uint8_t soundOff;             //  96
    uint8_t printerCodes[91];     //  97 eight slots of 11,12,12,11,11,11,11,12 bytes
    uint8_t imitateFormLines[2];  // 188 16-bit little endian, carried only
    uint8_t picaOn;               // 190
    uint8_t nlqOn;                // 191
    uint8_t compressOn;           // 192
    uint8_t filterControls;       // 193
    uint8_t mouseReversed;        // 194
    uint8_t lineNumbers;          // 195
    uint8_t mouseScrollSpeed;     // 196
    uint8_t newCopyDate;          // 197

    // Printer code slots, relative to printerCodes: initialize, form length, skip perforation,
    // release skip, pica, compress, NLQ, end.
    static constexpr int slotCount = 8;
    static constexpr int slotOffset[slotCount] = {0, 11, 23, 35, 46, 57, 68, 79};
    static constexpr int slotSize[slotCount] = {11, 12, 12, 11, 11, 11, 11, 12};
    uint8_t* printerCodeSlot(int slot) { return printerCodes + slotOffset[slot]; }
    const uint8_t* printerCodeSlot(int slot) const { return printerCodes + slotOffset[slot]; }
};

// The offset of every field is pinned by the tests against the data file's layout.
static_assert(sizeof(SettingsBlock) == 198);

// The two ways a switch byte of the block flips. flipOneIsOn: only 1 is on, so 1 becomes 0 and
// anything else 1 (a stray value from an edited data file counts as off); flipNonZeroIsOn:
// non-zero becomes 0, 0 becomes 1.
inline uint8_t flipOneIsOn(uint8_t v) { return v == 1 ? 0 : 1; }
inline uint8_t flipNonZeroIsOn(uint8_t v) { return v != 0 ? 0 : 1; }

// The built-in defaults (program/settingsBlock.cpp).
SettingsBlock defaultSettings();

}  // namespace qm
