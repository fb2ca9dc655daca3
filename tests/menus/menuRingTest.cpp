// The menu bar's pop-ups: each window with its frame, tab, items and selection bar; the keys
// that move the bar and walk the ring; the mouse on the bar, on a menu's frame and its items.
#include <gtest/gtest.h>

#include <vector>

#include "support/listRun.h"

namespace qm::test {
namespace {

struct MenuCase {
    int number;
    const char* key;
    int left, top, right, bottom;
    std::vector<int> itemRows;
    int textCol;
    const char* firstItem;  // the text on the first item row from textCol
    const char* lastItem;
    // The print-mode labels' row in the print and redirect menus: the current mode's "F1"
    // (print mode 1 by default) stands there in the normal colour, also under the bar.
    int modeRow = 0, modeCol = 0;
};

// The row in `attr` over left..right, but for the current print mode's label.
bool itemRowPainted(const TestMachine& t, const MenuCase& m, int row, uint8_t attr) {
    if (row != m.modeRow) return rowPainted(t, row, m.left + 1, m.right - 1, attr);
    return rowPainted(t, row, m.left + 1, m.modeCol - 1, attr) &&
           rowPainted(t, row, m.modeCol, m.modeCol + 1, colours().normalColour) &&
           rowPainted(t, row, m.modeCol + 2, m.right - 1, attr);
}

// Five drives, so that the drive menu's window spans rows 4 to 12.
TestMachineOptions fiveDrives() {
    TestMachineOptions o;
    o.drives = {'A', 'B', 'C', 'D', 'E'};
    return o;
}

const std::vector<MenuCase>& menus() {
    static const std::vector<MenuCase> cases = {
        {1, "v", 0, 4, 17, 10, {6, 8}, 2, "[V]iew file", "[Esc]  Abort"},
        {2, "p", 8, 4, 49, 23, {8, 10, 12, 14, 16, 18, 20, 22}, 10, "  [P]rint", "  [Esc]     Abort", 14, 13},
        {3, "f", 15, 4, 45, 15, {7, 9, 11, 13}, 16, "  [C]opy   mark files", "  [Esc]    Abort"},
        // clang-format would put each field of this row on a line of its own.
        // clang-format off
        {4, "r", 20, 4, 57, 16, {8, 10, 12, 14}, 21, "  [R]edirect to an ASCII file",
         "  [Esc]            Abort", 10, 24},
        // clang-format on
        {5, "x", 32, 4, 55, 12, {7, 8, 9, 10, 11}, 43, "A:", "E:"},
        {6, "d", 45, 4, 70, 10, {6, 8}, 48, "[D] change Dir", "[Esc] Abort"},
        {7, "s", 50, 4, 70, 10, {6, 8}, 55, "[S]ettings", "[Esc] Abort"},
        {8, "h", 54, 4, 79, 16, {6, 8, 10, 12, 14}, 60, "[H]elp screen", "[Esc]  Abort"},
    };
    return cases;
}

TEST(MenuWindows, FrameTabItemsAndSelectionBar) {
    const SettingsBlock& c = colours();
    for (const MenuCase& m : menus()) {
        SCOPED_TRACE(testing::Message() << "menu " << m.number);
        TestMachine t(fiveDrives());
        startList(t);
        std::string before = screenCells(t);
        t.type(m.key);
        ASSERT_EQ(openMenu(t), m.number);

        EXPECT_EQ(t.charAt(m.bottom, m.left), 0xC8);
        EXPECT_EQ(t.charAt(m.bottom, m.right), 0xBC);
        EXPECT_EQ(t.charAt(m.top + 2, m.left), 0xBA);
        EXPECT_EQ(t.attrAt(m.bottom, m.left), c.normalColour);

        std::string first = m.firstItem, last = m.lastItem;
        EXPECT_EQ(textAt(t, m.itemRows.front(), m.textCol, int(first.size())), first);
        EXPECT_EQ(textAt(t, m.itemRows.back(), m.textCol, int(last.size())), last);

        // The bar over the first item, across the window's inside; the others in barColour.
        EXPECT_TRUE(rowPainted(t, m.itemRows.front(), m.left + 1, m.right - 1, c.hiliteColour));
        EXPECT_NE(t.attrAt(m.itemRows.front(), m.left), c.hiliteColour) << "frame not painted";
        for (size_t i = 1; i < m.itemRows.size(); ++i)
            EXPECT_TRUE(itemRowPainted(t, m, m.itemRows[i], c.markColour)) << "row " << m.itemRows[i];

        t.press("esc");
        EXPECT_EQ(openMenu(t), 0);
        EXPECT_EQ(screenCells(t), before) << "closing restores the list screen";
    }
}

TEST(MenuKeys, DownAndUpWrapAroundTheItems) {
    const SettingsBlock& c = colours();
    for (const MenuCase& m : menus()) {
        SCOPED_TRACE(testing::Message() << "menu " << m.number);
        TestMachine t(fiveDrives());
        startList(t);
        t.type(m.key);
        int first = m.itemRows.front(), last = m.itemRows.back();
        t.press("up");
        EXPECT_TRUE(itemRowPainted(t, m, last, c.hiliteColour));
        EXPECT_TRUE(itemRowPainted(t, m, first, c.markColour));
        t.press("down");
        EXPECT_TRUE(itemRowPainted(t, m, first, c.hiliteColour));
        EXPECT_TRUE(itemRowPainted(t, m, last, c.markColour));
        t.press("down");
        EXPECT_TRUE(itemRowPainted(t, m, m.itemRows[1], c.hiliteColour));
        EXPECT_TRUE(itemRowPainted(t, m, first, c.markColour));
        EXPECT_EQ(openMenu(t), m.number) << "the menu stays open";
    }
}

TEST(MenuRing, RightAndLeftWalkTheWholeRingAndLeaveTheListAsItWas) {
    TestMachine t(fiveDrives());
    startList(t);
    std::string before = screenCells(t);
    t.type("v");
    for (int step = 0; step < 9; ++step) {
        t.press("right");
        EXPECT_EQ(openMenu(t), step == 8 ? 1 : step + 2) << "after " << step + 1 << " Right";
    }
    for (int step = 0; step < 9; ++step) {
        t.press("left");
        EXPECT_EQ(openMenu(t), step == 0 ? 9 : 10 - step - 1) << "after " << step + 1 << " Left";
    }
    ASSERT_EQ(openMenu(t), 1);
    t.press("esc");
    EXPECT_EQ(openMenu(t), 0);
    EXPECT_EQ(screenCells(t), before);
}

TEST(MenuMouse, RightButtonClosesEveryMenu) {
    // With the buttons exchanged (Ctrl-B) the physical left button is the one that escapes.
    for (bool exchanged : {false, true}) {
        for (const MenuCase& m : menus()) {
            SCOPED_TRACE(testing::Message() << "menu " << m.number << (exchanged ? ", exchanged" : ""));
            TestMachine t(fiveDrives());
            startList(t);
            if (exchanged) t.press("Ctrl-B");
            t.type(m.key);
            ASSERT_EQ(openMenu(t), m.number);
            int button = exchanged ? 0 : 1;
            t.mouseDown(button);
            t.mouseUp(button);
            EXPECT_EQ(openMenu(t), 0);
        }
    }
}

TEST(MenuMouse, BarClickOpensTheCellsMenuAndASeparatorCountsToTheRight) {
    struct Case {
        int col;
        int menu;
    } cases[] = {
        {1, 1},  {7, 1},  {8, 2},  {15, 2}, {16, 3}, {23, 4}, {37, 4},
        {38, 5}, {48, 6}, {54, 7}, {60, 7}, {61, 8}, {68, 9}, {78, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col);
        TestMachine t(fiveDrives());
        startList(t);
        t.click(3, c.col);
        EXPECT_EQ(openMenu(t), c.menu);
    }
}

TEST(MenuMouse, FrameColumnsHopToTheNeighbours) {
    struct Case {
        const char* key;
        int row, col;
        int menu;
    } cases[] = {
        {"s", 6, 50, 6}, {"s", 6, 70, 8},  // Set: left frame Dir, right frame Help
        {"h", 6, 54, 7}, {"h", 6, 79, 9}, {"f", 7, 15, 2}, {"f", 7, 45, 4}, {"v", 6, 0, 9}, {"v", 6, 17, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " column " << c.col);
        TestMachine t(fiveDrives());
        startList(t);
        t.type(c.key);
        t.click(c.row, c.col);
        EXPECT_EQ(openMenu(t), c.menu);
    }
}

TEST(MenuMouse, ClickOnAnItemRowSelectsAndActsOnIt) {
    const SettingsBlock& c = colours();
    TestMachine t(fiveDrives());
    startList(t);
    t.type("h");
    t.click(12, 62);  // [M]ouse help: its screen, then the menu again
    t.press("space");
    EXPECT_EQ(openMenu(t), 8);
    EXPECT_TRUE(rowPainted(t, 12, 55, 78, c.hiliteColour));
    EXPECT_TRUE(rowPainted(t, 6, 55, 78, c.markColour));
    t.click(11, 62);  // between two items: nothing
    EXPECT_TRUE(rowPainted(t, 12, 55, 78, c.hiliteColour));
    t.click(14, 62);  // [Esc] Abort
    EXPECT_EQ(openMenu(t), 0);
}

TEST(MenuKeys, ItemLettersAndTheirActions) {
    struct Case {
        const char* menu;
        const char* letter;
        int openAfter;
    } cases[] = {
        {"h", "a", 8}, {"h", "m", 8}, {"h", "q", 0},  // help screens come back to the menu
        {"s", "s", 7},                                // the settings screen, menu again
        {"v", "v", 0},                                // the viewer
        {"v", "x", 1},                                // no such item
        {"d", "z", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menu << " then " << c.letter);
        TestMachine t(fiveDrives());
        startList(t);
        t.type(c.menu);
        t.type(c.letter);
        EXPECT_EQ(openMenu(t), c.openAfter);
    }
}

}  // namespace
}  // namespace qm::test
