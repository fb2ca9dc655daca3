// The command loop: Enter opens the Dir menu on a directory and the View menu on anything else,
// a menu left with Esc keeps the list page and its marks, Ctrl-R rebuilds the list; the
// disk-full notice.
#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace qm::test
