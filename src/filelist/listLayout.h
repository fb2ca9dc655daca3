#pragma once
// Where the list screen's frame puts the cells of its menu bar and the fields and indicators
// of its status line: listFrame.cpp draws them, the clicks of listKeys.cpp find them.
#include <cstdint>

namespace qm::listLayout {

// The menu bar: its labels on row 3 between two border rows. The cell left of each divider
// is the menu of that place in the ring (the letter in `menuLetters`); Quit takes the rest.
constexpr uint8_t menuBarRow = 3;
constexpr uint8_t menuDividers[] = {8, 16, 23, 38, 48, 54, 61, 68};
constexpr char menuLetters[] = "VPFRXDSHQ";

// The status line: the print mode, header and imitate fields up to their dividers, the box
// graphics label up to the divider at column 68, then the five one-character indicators.
constexpr uint8_t statusRow = 24;
constexpr uint8_t headerDivider = 13, imitateDivider = 27, boxDivider = 41, lastDivider = 68;
constexpr uint8_t blinkCol = 70, soundCol = 72, autoMarkCol = 74, lineNumberCol = 76, filterCol = 78;

}  // namespace qm::listLayout
