// The help screens: reached from the Help menu and from Alt-A, Ctrl-A and F10 in the list;
// closed by any key or either mouse button, which goes no further; the screen under them
// given back cell for cell.
#include <gtest/gtest.h>

#include <string>

#include "support/listRun.h"
#include "support/testMachine.h"

namespace qm::test {
namespace {

// The text on the screen at (row, col) as long as `expected`.
std::string shown(const TestMachine& t, int row, int col, const std::string& expected) {
    return textAt(t, row, col, int(expected.size()));
}

struct Opening {
    const char* name;
    std::vector<std::string> keys;  // from the list
    int titleRow, titleCol;
    const char* title;  // its text as shown
    int rightEdge;      // the frame's right column; -1 for the whole screen
    bool fromMenu;
};

const Opening openings[] = {
    {"Alt-A", {"Alt-A"}, 10, 14, "ALT-KEYS", 68, false},
    {"Ctrl-A", {"Ctrl-A"}, 10, 14, "CTRL-KEYS", 68, false},
    // clang-format would put each of two adjacent literals on a line of its own: the first ends a
    // hex escape.
    // clang-format off
    {"F10", {"F10"}, 10, 14, "MOUSE-KEYS\xff" "F10=This\xff" "screen\xff", 79, false},
    // clang-format on
    {"menu H", {"h", "h"}, 1, 6, "Use the cursor keys to move to the file you want to print.", -1, true},
    {"menu A", {"h", "a"}, 10, 14, "ALT-KEYS", 68, true},
    {"menu C", {"h", "c"}, 10, 14, "CTRL-KEYS", 68, true},
    {"menu M", {"h", "m"}, 10, 14, "MOUSE-KEYS", 79, true},
};

// How each screen is closed: a key, the left button, the right button.
enum class Close { key, left, right };

TEST(HelpScreens, EachOpensAndAnyKeyOrButtonClosesItWithoutReachingTheList) {
    for (const Opening& o : openings) {
        for (Close close : {Close::key, Close::left, Close::right}) {
            SCOPED_TRACE(testing::Message() << o.name << " closed by " << int(close));
            TestMachine t;
            t.writeFile("A.TXT", "a");
            startList(t);
            std::string before;
            for (size_t i = 0; i < o.keys.size(); ++i) {
                if (i + 1 == o.keys.size()) before = screenCells(t);
                t.press(o.keys[i]);
            }
            EXPECT_EQ(shown(t, o.titleRow, o.titleCol, o.title), o.title);
            if (o.rightEdge > 0) {
                EXPECT_EQ(t.charAt(11, 12), 0xBA);
                EXPECT_EQ(t.charAt(11, o.rightEdge), 0xBA);
                EXPECT_EQ(t.charAt(23, o.rightEdge), 0xBC);
                EXPECT_EQ(t.attrAt(11, o.rightEdge), colours().hiliteColour);
                // Title letters highlighted, the text in the bar colour.
                EXPECT_EQ(t.attrAt(10, 14), colours().hiliteColour);
                EXPECT_EQ(t.attrAt(12, 14), colours().markColour);
            }
            switch (close) {
            case Close::key: t.press("Esc"); break;  // Esc would open the quit dialog
            case Close::left: t.click(15, 30, 0); break;
            case Close::right: t.click(15, 30, 1); break;
            }
            EXPECT_EQ(screenCells(t), before);
            EXPECT_EQ(openMenu(t), o.fromMenu ? 8 : 0);
            // Back in the list (or the menu), the next key acts as usual.
            if (!o.fromMenu) {
                t.press("Esc");
                EXPECT_NE(t.screenText().find("Quit Quillmate?"), std::string::npos);
            }
        }
    }
}

// Closed, a screen opened from the list leaves the pointer at column 55 of the cursor's row.
TEST(HelpScreens, ThePointerIsPutAtColumn55OfTheCursorsRow) {
    for (const char* key : {"Alt-A", "Ctrl-A", "F10"}) {
        SCOPED_TRACE(key);
        TestMachine t;
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT", "G.TXT"})
            t.writeFile(name, "a");
        startList(t);
        t.press("Down");
        ASSERT_EQ(listCursor(t), (std::pair<int, int>{6, 1}));
        t.mouseMoveCell(20, 10);
        t.press(key);
        t.press("x");
        int row = 0, col = 0;
        t.machine().mouse().pointerCell(row, col);
        EXPECT_EQ(row, 6);
        EXPECT_EQ(col, 55);
    }
}

TEST(HelpScreens, MainScreenTextSamplesAndNothingBelowTheLastRow) {
    TestMachine t;
    startList(t);
    t.type("h");
    t.press("Down");  // the selection stays where it was after the screen
    t.press("Up");
    t.press("h");
    const SettingsBlock& c = colours();
    EXPECT_EQ(t.rowText(0), std::string(80, ' '));
    EXPECT_EQ(shown(t, 11, 0, "      [F1]       Put you in Print\xfaMode1  for normal printouts"),
              "      [F1]       Put you in Print\xfaMode1  for normal printouts");
    EXPECT_EQ(shown(t, 17, 27, "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\x10  shows TODAY'S Files "),
              "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\x10  shows TODAY'S Files ");
    EXPECT_EQ(textAt(t, 24, 0, 29), "      [Alt-S]    Toggle Sound");
    EXPECT_EQ(textAt(t, 24, 29, 51), std::string(51, ' '));
    EXPECT_EQ(textAt(t, 9, 40, 11), "DIRECTORY \xba");
    EXPECT_EQ(t.attrAt(9, 40), c.hiliteColour);
    EXPECT_EQ(textAt(t, 17, 6, 14), " Today'sF.ile\xfe");
    EXPECT_EQ(t.attrAt(17, 6), c.todayColour);
    EXPECT_EQ(textAt(t, 18, 6, 14), " Deleted_.fil\xb1");
    EXPECT_EQ(t.attrAt(18, 6), 0x4E);
    EXPECT_EQ(t.attrAt(24, 79), c.normalColour);
    EXPECT_EQ(t.attrAt(5, 70), c.normalColour);
    t.press("x");
    EXPECT_EQ(openMenu(t), 8);
    EXPECT_TRUE(rowPainted(t, 6, 55, 78, c.hiliteColour));  // item 1 still selected
}

TEST(HelpScreens, MouseScreenTitleBlanksAreShownEmpty) {
    TestMachine t;
    startList(t);
    t.press("F10");
    // FFh cells in the title, and the mouse text's lines on their rows.
    EXPECT_EQ(t.charAt(10, 24), 0xFF);
    EXPECT_EQ(t.charAt(10, 33), 0xFF);
    EXPECT_EQ(textAt(t, 22, 14, 57), "If you reverse the buttons then reverse Left/Right above.");
    EXPECT_EQ(textAt(t, 20, 14, 65), "mouse and clicking the left button. Inside a menu the LEFT button");
}

}  // namespace
}  // namespace qm::test
