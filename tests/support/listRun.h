#pragma once
// The whole program on the test machine, past its title screen, with the file list showing:
// helpers that read the list's cells and the open pop-up back from the screen.
#include <gtest/gtest.h>

#include <string>

#include "program/settingsBlock.h"
#include "support/testMachine.h"

namespace qm::test {

// The built-in colours the program runs with when no data file is found.
inline const SettingsBlock& colours() {
    static const SettingsBlock s = defaultSettings();
    return s;
}

// Starts Quillmate and presses a key on the title screen.
inline void startList(TestMachine& t) {
    t.startQuillmate();
    t.press("space");
    // The title screen polls the mouse after the keyboard, and that poll may hand control
    // back once more before the key is taken.
    t.settle();
}

// The 12 name positions of the list cell at (row, col), blanks and NULs shown as blanks.
inline std::string cellName(const TestMachine& t, int row, int col) {
    std::string s = t.rowText(row).substr(size_t(col), 12);
    for (char& c : s)
        if (c == 0) c = ' ';
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

inline uint8_t cellMark(const TestMachine& t, int row, int col) { return t.charAt(row, col + 12); }

// The list cell that carries the cursor colour, as (row, col); (-1, -1) when none does.
inline std::pair<int, int> listCursor(const TestMachine& t) {
    for (int row = 5; row <= 23; ++row)
        for (int col = 1; col <= 66; col += 13)
            if (t.attrAt(row, col) == colours().cursorColour && t.attrAt(row, col + 12) == colours().cursorColour)
                return {row, col};
    return {-1, -1};
}

// The text of `length` cells of one row of the whole screen, from column `col`.
inline std::string textAt(const TestMachine& t, int row, int col, int length) {
    return t.rowText(row).substr(size_t(col), size_t(length));
}

// Every cell's character and attribute, to compare the screen before and after.
inline std::string screenCells(const TestMachine& t) {
    std::string s;
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            s += char(t.charAt(row, col));
            s += char(t.attrAt(row, col));
        }
    return s;
}

// The pop-up open under the menu bar, by its tab on row 4: its number in the ring (1 View to
// 9 Quit), or 0 when row 4 shows the bar's plain bottom border.
inline int openMenu(const TestMachine& t) {
    struct Tab {
        int left;
        uint8_t leftChar;
        int right;
        uint8_t rightChar;
    };
    static const Tab tabs[] = {
        {0, 0xBA, 8, 0xC8},   {8, 0xBA, 16, 0xC8},  {16, 0xBC, 23, 0xC8},
        {23, 0xBC, 38, 0xC8}, {38, 0xBC, 48, 0xC8}, {48, 0xBC, 54, 0xC8},
        {54, 0xBC, 61, 0xC8}, {61, 0xBC, 68, 0xC8}, {68, 0xBC, 79, 0xBA},
    };
    for (int n = 0; n < 9; ++n) {
        const Tab& tab = tabs[n];
        if (t.charAt(4, tab.left) == tab.leftChar && t.charAt(4, tab.right) == tab.rightChar &&
            t.charAt(4, tab.left + 1) == ' ')
            return n + 1;
    }
    return 0;
}

// True when the row carries `attr` over columns left..right.
inline bool rowPainted(const TestMachine& t, int row, int left, int right, uint8_t attr) {
    for (int col = left; col <= right; ++col)
        if (t.attrAt(row, col) != attr) return false;
    return true;
}

}  // namespace qm::test
