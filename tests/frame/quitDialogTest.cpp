// The quit dialog under the Quit item of the menu bar: its window, its keys, its mouse rows and
// edges, the hops to its neighbours, and that nothing in the list leaves the program without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/listRun.h"

namespace qm::test {
namespace {

constexpr int quitNumber = 9, viewNumber = 1, helpNumber = 8;

bool quitDialogOpen(const TestMachine& t) {
    return openMenu(t) == quitNumber && textAt(t, 5, 57, 17) == "  Quit Quillmate?";
}

TEST(QuitDialog, WindowTabTextAndTheBarOnYes) {
    const SettingsBlock& c = colours();
    TestMachine t;
    startList(t);
    t.press("esc");
    ASSERT_TRUE(quitDialogOpen(t));
    EXPECT_FALSE(t.ended());

    // Frame in normalColour around rows 4 to 11, columns 56 to 79; row 4 hangs open from
    // column 68 under the Quit cell of the bar.
    EXPECT_EQ(t.charAt(4, 56), 0xC9);
    EXPECT_EQ(t.charAt(4, 68), 0xBC);
    EXPECT_EQ(textAt(t, 4, 69, 10), std::string(10, ' '));
    EXPECT_EQ(t.charAt(4, 79), 0xBA);
    EXPECT_EQ(t.charAt(11, 56), 0xC8);
    EXPECT_EQ(t.charAt(11, 79), 0xBC);
    EXPECT_EQ(t.charAt(8, 56), 0xBA);
    EXPECT_EQ(t.attrAt(11, 60), c.normalColour);
    EXPECT_EQ(t.attrAt(4, 70), c.normalColour);

    EXPECT_EQ(textAt(t, 7, 57, 12), "       [Y]es");
    EXPECT_EQ(textAt(t, 9, 57, 11), "       [N]o");
    EXPECT_TRUE(rowPainted(t, 7, 57, 78, c.hiliteColour));
    EXPECT_TRUE(rowPainted(t, 9, 57, 78, c.markColour));
    EXPECT_TRUE(rowPainted(t, 5, 57, 78, c.markColour));

    // The pointer is confined to columns 56 to 79, rows 7 to 9, and starts on row 7, column 57.
    int row = 0, col = 0;
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 57);
    EXPECT_TRUE(t.machine().mouse().pointerShown());
    t.mouseMoveCell(0, 0);
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 56);
    t.mouseMoveCell(24, 79);
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(col, 79);
}

// What the dialog does after a series of keys: leave, close to the list, stay open, or hop.
enum class After { leaves, backToList, staysOpen, viewMenu, helpMenu };

struct KeyCase {
    std::vector<const char*> keys;
    After after;
};

void checkAfter(TestMachine& t, After after, const std::string& listBefore) {
    switch (after) {
    case After::leaves:
        EXPECT_TRUE(t.ended());
        EXPECT_EQ(t.exitCode(), 0);
        break;
    case After::backToList:
        EXPECT_FALSE(t.ended());
        EXPECT_EQ(openMenu(t), 0);
        EXPECT_EQ(screenCells(t), listBefore) << "the screen under the dialog comes back";
        break;
    case After::staysOpen:
        EXPECT_FALSE(t.ended());
        EXPECT_TRUE(quitDialogOpen(t));
        break;
    case After::viewMenu:
        EXPECT_FALSE(t.ended());
        EXPECT_EQ(openMenu(t), viewNumber);
        break;
    case After::helpMenu:
        EXPECT_FALSE(t.ended());
        EXPECT_EQ(openMenu(t), helpNumber);
        break;
    }
}

TEST(QuitDialog, Keys) {
    const KeyCase cases[] = {
        {{"y"}, After::leaves},
        {{"Y"}, After::leaves},
        {{"n"}, After::backToList},
        {{"N"}, After::backToList},
        {{"esc"}, After::backToList},
        {{"enter"}, After::leaves},                  // Yes is the current item
        {{"down", "enter"}, After::backToList},      // No: Enter answers Esc
        {{"down", "down", "enter"}, After::leaves},  // wraps back to Yes
        {{"up", "enter"}, After::backToList},        // wraps from Yes to No
        {{"down", "y"}, After::leaves},              // the letters answer on any item
        {{"right"}, After::viewMenu},
        {{"left"}, After::helpMenu},
        {{"q"}, After::staysOpen},
        {{"x"}, After::staysOpen},
        {{"tab"}, After::staysOpen},
        {{"space"}, After::staysOpen},
        {{"F1"}, After::staysOpen},
        {{"home"}, After::staysOpen},
        {{"Ctrl-Y"}, After::staysOpen},
    };
    for (const KeyCase& c : cases) {
        std::string name;
        for (const char* k : c.keys) name += std::string(k) + " ";
        SCOPED_TRACE(name);
        TestMachine t;
        startList(t);
        std::string before = screenCells(t);
        t.press("esc");
        ASSERT_TRUE(quitDialogOpen(t));
        for (const char* k : c.keys) t.press(k);
        checkAfter(t, c.after, before);
    }
}

TEST(QuitDialog, DownAndUpMoveTheBarBetweenYesAndNo) {
    const SettingsBlock& c = colours();
    TestMachine t;
    startList(t);
    t.press("esc");
    t.press("down");
    EXPECT_TRUE(rowPainted(t, 9, 57, 78, c.hiliteColour));
    EXPECT_TRUE(rowPainted(t, 7, 57, 78, c.markColour));
    t.press("down");
    EXPECT_TRUE(rowPainted(t, 7, 57, 78, c.hiliteColour));
    EXPECT_TRUE(rowPainted(t, 9, 57, 78, c.markColour));
    t.press("up");
    EXPECT_TRUE(rowPainted(t, 9, 57, 78, c.hiliteColour));
    EXPECT_EQ(textAt(t, 9, 57, 11), "       [N]o") << "painting keeps the characters";
}

// A click at a cell (after the pointer was clamped into the dialog's area) or a right click.
struct ClickCase {
    const char* name;
    int row, col, button;
    After after;
};

TEST(QuitDialog, Mouse) {
    const ClickCase cases[] = {
        {"left on the Yes row", 7, 60, 0, After::leaves},
        {"left on the Yes row's last column", 7, 78, 0, After::leaves},
        {"left on the No row", 9, 60, 0, After::backToList},
        {"left between the rows", 8, 70, 0, After::backToList},
        {"left on the left edge hops to Help", 8, 56, 0, After::helpMenu},
        {"left edge wins over the Yes row", 7, 56, 0, After::helpMenu},
        {"left on the right edge hops to View", 8, 79, 0, After::viewMenu},
        {"right edge wins over the Yes row", 7, 79, 0, After::viewMenu},
        {"right button on Yes answers No", 7, 60, 1, After::backToList},
        {"middle button does nothing", 7, 60, 2, After::staysOpen},
        {"above the area: clamped onto row 7", 2, 60, 0, After::leaves},
        {"left of the area: clamped onto the left edge", 8, 10, 0, After::helpMenu},
        {"below the area: clamped onto row 9", 20, 60, 0, After::backToList},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        startList(t);
        std::string before = screenCells(t);
        t.press("esc");
        ASSERT_TRUE(quitDialogOpen(t));
        t.click(c.row, c.col, c.button);
        checkAfter(t, c.after, before);
    }
}

TEST(QuitDialog, HopsComeBackFromTheNeighbours) {
    TestMachine t;
    startList(t);
    t.press("esc");
    t.press("right");
    ASSERT_EQ(openMenu(t), viewNumber);
    t.press("left");
    EXPECT_TRUE(quitDialogOpen(t));
    t.press("left");
    ASSERT_EQ(openMenu(t), helpNumber);
    t.press("right");
    EXPECT_TRUE(quitDialogOpen(t));
    t.press("y");
    EXPECT_TRUE(t.ended());
}

TEST(QuitDialog, ClosingPutsTheListPointerAreaBack) {
    TestMachine t;
    startList(t);
    t.press("esc");
    t.press("n");
    int row = 0, col = 0;
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 1);
    t.mouseMoveCell(0, 79);
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 78);
}

// Nothing in the list leaves the program directly: Q, Esc and a click on the Quit item only
// open the dialog, and the click that opened it does not answer it.
TEST(QuitDialog, OnlyTheDialogLeavesTheProgram) {
    struct Way {
        const char* name;
        const char* key;
        int clickCol;
    };
    const Way ways[] = {
        {"Esc", "esc", -1},
        {"q", "q", -1},
        {"Q", "Q", -1},
        {"click on Quit", nullptr, 70},
        {"click on Quit's last column", nullptr, 78},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        TestMachine t;
        startList(t);
        if (w.key) t.press(w.key);
        else t.click(3, w.clickCol);
        EXPECT_FALSE(t.ended());
        EXPECT_TRUE(quitDialogOpen(t));
        t.press("esc");
        EXPECT_FALSE(t.ended());
        EXPECT_EQ(openMenu(t), 0);
    }
}

TEST(QuitDialog, WorksWithoutAMouse) {
    TestMachineOptions o;
    o.mouse = false;
    TestMachine t(o);
    startList(t);
    t.press("esc");
    ASSERT_TRUE(quitDialogOpen(t));
    t.press("down");
    t.press("down");
    t.press("enter");
    EXPECT_TRUE(t.ended());
    EXPECT_EQ(t.exitCode(), 0);
}

}  // namespace
}  // namespace qm::test
