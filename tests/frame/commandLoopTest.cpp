// The command loop: Enter opens the Dir menu on a directory and the View menu on anything else,
// a menu left with Esc keeps the list page and its marks, Ctrl-R rebuilds the list, the keys
// of the list that open another part's screen; the disk-full notice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "support/frameRun.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

// A marked file's mark; a file written today (as these are) shows its own variant of it.
bool marked(const TestMachine& t, int row, int col) {
    uint8_t m = cellMark(t, row, col);
    return m == 0x11 || m == 0x1B;
}

TEST(CommandLoop, EnterOpensTheDirMenuOnADirectoryAndTheViewMenuOtherwise) {
    TestMachine t;
    t.writeFile("SUB/INNER.TXT", "x");
    t.writeFile("FILE.TXT", "text\r\n");
    startList(t);
    ASSERT_EQ(cellName(t, 5, 1), "SUB");
    ASSERT_EQ(cellName(t, 5, 14), "FILE.TXT");
    t.press("enter");
    EXPECT_EQ(openMenu(t), 6);
    t.press("esc");
    t.press("right");
    t.press("enter");
    EXPECT_EQ(openMenu(t), 1);
    t.press("esc");
    EXPECT_EQ(openMenu(t), 0);
    EXPECT_FALSE(t.ended());
}

TEST(CommandLoop, EnterOnAnEmptyCellNamesItNotValidAndOpensTheViewMenu) {
    TestMachine t;
    startList(t);
    ASSERT_EQ(cellName(t, 5, 1), "");
    t.press("enter");
    EXPECT_EQ(openMenu(t), 1);
    EXPECT_EQ(textAt(t, 1, 2, 30), "This is not a Valid Text File!");
    EXPECT_EQ(int(t.attrAt(1, 2)), int(colours().normalColour));
    EXPECT_TRUE(rowPainted(t, 1, 1, 65, colours().normalColour));
}

// With the information display switched off (Alt-I), Enter still opens the menu, and row 1
// is blank again in the list colour.
TEST(CommandLoop, EnterWithTheInformationDisplayOffLeavesRowOneBlank) {
    TestMachine t;
    t.writeFile("FILE.TXT", "text\r\n");
    startList(t);
    t.press("Alt-I");
    t.press("enter");
    EXPECT_EQ(openMenu(t), 1);
    EXPECT_EQ(textAt(t, 1, 1, 78), std::string(78, ' '));
    EXPECT_TRUE(rowPainted(t, 1, 1, 78, colours().listColour));
}

// The click that takes the title screen away does not reach the list: it would be a second
// click on the first file, which opens the View menu.
TEST(CommandLoop, ClickOnTheTitleScreenDoesNotActOnTheList) {
    TestMachine t;
    t.writeFile("FILE.TXT", "text\r\n");
    t.startQuillmate();
    t.mouseDown(0);
    t.mouseUp(0);
    ASSERT_EQ(cellName(t, 5, 1), "FILE.TXT");
    EXPECT_EQ(openMenu(t), 0);
}

// Every menu closed with Esc (and the quit dialog answered No) returns to the same page with
// its marks; Ctrl-R rescans and so drops them.
TEST(CommandLoop, MenusLeftWithEscKeepTheMarksAndCtrlRDropsThem) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    t.writeFile("B.TXT", "b");
    startList(t);
    t.press("space");
    ASSERT_TRUE(marked(t, 5, 1));
    std::string page = screenCells(t);
    for (const char* key : {"v", "p", "f", "r", "x", "d", "s", "h", "esc"}) {
        SCOPED_TRACE(key);
        t.press(key);
        EXPECT_NE(openMenu(t), 0);
        t.press("esc");
        EXPECT_EQ(openMenu(t), 0);
        EXPECT_EQ(screenCells(t), page);
    }
    t.press("esc");
    t.press("n");
    EXPECT_EQ(screenCells(t), page);

    t.press("Ctrl-R");
    EXPECT_FALSE(marked(t, 5, 1));
    EXPECT_EQ(cellName(t, 5, 1), "A.TXT");
    EXPECT_FALSE(t.ended());
}

// The keys and the click of the list that open a screen of printing, file operations or setup:
// the loop opens that screen, the pointer hidden or shown as the key left it, and once the
// screen is closed the list stands as before (after the colour setup rebuilt, the cursor on
// its first cell), its pointer shown, and takes the next key. The switches that show a
// passing message (Ctrl-B, Ctrl-N, the line number indicator) are done twice, which gives the
// list back as it was.
TEST(CommandLoop, ListKeysOpenTheOtherPartsScreensAndTheListGoesOn) {
    struct Case {
        const char* name;
        std::function<void(TestMachine&)> open;
        const char* shows;  // a text of the screen; none for a passing message
        std::vector<const char*> close;
        bool pointerWhileOpen;
        bool rebuilt = false;
    };
    auto keys = [](std::vector<const char*> names) {
        return [names](TestMachine& t) {
            for (const char* name : names) t.press(name);
        };
    };
    const Case cases[] = {
        {"Ctrl-A", keys({"Ctrl-A"}), "CTRL-KEYS", {"Esc"}, false},
        {"Alt-A", keys({"Alt-A"}), "ALT-KEYS", {"Esc"}, false},
        {"F10", keys({"F10"}), "MOUSE-KEYS", {"Esc"}, false},
        {"Ctrl-S", keys({"Ctrl-S"}), "Enter mouse scroll speed (0-100)", {"Esc"}, false},
        {"Alt-C", keys({"Alt-C"}), "TO CHANGE COLORS.", {"Esc"}, false, true},
        {"Alt-D", keys({"Alt-D"}), "DELETE this FILE?", {"n"}, false},
        {"Alt-P", keys({"Alt-P"}), "In print mode", {"Esc"}, false},
        {"Ctrl-P", keys({"Ctrl-P", "Enter"}), "Start at page:", {"Esc"}, false},
        {"Ctrl-B", keys({"Ctrl-B", "Ctrl-B"}), nullptr, {}, true},
        {"Ctrl-N", keys({"Ctrl-N", "Ctrl-N"}), nullptr, {}, true},
        {"line number indicator",
         [](TestMachine& t) {
             t.click(24, 76);
             t.click(24, 76);
         },
         nullptr,
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        t.writeFile("A.TXT", "a\r\n");
        t.writeFile("B.TXT", "b\r\n");
        startList(t);
        const std::string first = screenCells(t);
        t.press("right");
        const std::string before = screenCells(t);
        ASSERT_EQ(listCursor(t), std::make_pair(5, 14));
        c.open(t);
        if (c.shows) {
            EXPECT_NE(t.screenText().find(c.shows), std::string::npos);
        }
        EXPECT_EQ(t.machine().mouse().pointerShown(), c.pointerWhileOpen);
        for (const char* key : c.close) t.press(key);
        EXPECT_EQ(screenCells(t), c.rebuilt ? first : before);
        EXPECT_TRUE(t.machine().mouse().pointerShown());
        EXPECT_EQ(openMenu(t), 0);
        EXPECT_TRUE(t.fileExists("B.TXT"));
        t.press(c.rebuilt ? "right" : "left");
        EXPECT_EQ(listCursor(t), std::make_pair(5, c.rebuilt ? 14 : 1));
    }
}

TEST(DiskFullNotice, FramedMessageWaitsForAKeyAndRestoresTheScreen) {
    TestMachine t;
    runOnProgram(t, [](Program& p) {
        p.screen.textAttr = 0x07;
        gotoCell(p, 2, 0);
        writeCoded(p, "under the notice");
        p.screen.textAttr = 0x4F;
        diskFullNotice(p);
    });
    EXPECT_FALSE(t.ended());
    EXPECT_EQ(t.beeps(), 1u);
    EXPECT_EQ(t.charAt(1, 1), 0xC9);
    EXPECT_EQ(t.charAt(3, 78), 0xBC);
    EXPECT_EQ(textAt(t, 2, 4, 30), " DISK FULL! Save not complete.");
    EXPECT_EQ(t.attrAt(2, 5), 0x4F);
    t.press("x");
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(textAt(t, 2, 0, 16), "under the notice");
}

// A click ends the notice only once the button is up again, so the list never sees it; a
// button still held from before the notice does not end it.
TEST(DiskFullNotice, AClickEndsItAfterTheReleaseAndAHeldButtonDoesNot) {
    TestMachine t;
    runOnProgram(t, [](Program& p) {
        mouseReset(p);
        readKey(p);  // the notice opens on this key, with the button already held
        diskFullNotice(p);
    });
    t.mouseDown(0);
    t.press("x");
    t.settle();
    EXPECT_EQ(textAt(t, 2, 4, 30), " DISK FULL! Save not complete.");
    t.mouseUp(0);
    EXPECT_FALSE(t.ended()) << "the button held on opening is no answer";
    t.mouseDown(0);
    EXPECT_FALSE(t.ended()) << "the notice waits for the release";
    t.mouseUp(0);
    EXPECT_TRUE(t.ended());
}

}  // namespace
}  // namespace qm::test
