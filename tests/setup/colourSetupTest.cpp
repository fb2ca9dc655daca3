// The colour setup: the sample screen in the five colours, each colour stepped by its pair of
// function keys (the blink bit cleared, but kept for the cursor), Alt-F, and the ways out:
// Esc, Left and the right button, after which the list is drawn in the new colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/frameRun.h"
#include "support/listRun.h"
#include "support/testMachine.h"

namespace qm::test {
namespace {

// The five attribute bytes, in the order in which the tables below give them by position. Moving a
// field shifts the colours in those braces without a compile error, as all five have the same
// type. The low four bits are the foreground, bits 4 to 6 the background, bit 7 the blink: 6Eh is
// foreground Eh on background 6, EEh the same blinking.
struct Colours {
    uint8_t normal, hilite, mark, cursor, today;
};

// Starts from the default block, so that only the colours can differ from a fresh setup. The list
// colour gets the same value as the normal one, and stepAndQuit checks at the end that the two
// still agree.
std::string dataFile(const Colours& c) {
    SettingsBlock b = defaultSettings();
    b.normalColour = b.listColour = c.normal;
    b.hiliteColour = c.hilite;
    b.markColour = c.mark;
    b.cursorColour = c.cursor;
    b.todayColour = c.today;
    return blockBytes(b);
}

// Skips byte 1, the list colour, which stepAndQuit compares with byte 0. The casts are needed
// because char may be signed and braces refuse a narrowing conversion.
Colours fromFile(const std::string& file) {
    return {uint8_t(file[0]), uint8_t(file[2]), uint8_t(file[3]), uint8_t(file[4]), uint8_t(file[5])};
}

// Must equal the colours the program starts with when there is no data file: the sample screen
// test writes none and compares with these.
const Colours builtIn{0x07, 0x31, 0x1F, 0x6E, 0x09};

void expectColours(const Colours& got, const Colours& want) {
    EXPECT_EQ(got.normal, want.normal);
    EXPECT_EQ(got.hilite, want.hilite);
    EXPECT_EQ(got.mark, want.mark);
    EXPECT_EQ(got.cursor, want.cursor);
    EXPECT_EQ(got.today, want.today);
}

// Alt-C in the list, the keys, then `leave`, and the program quit; the data file.
std::string stepAndQuit(const Colours& start, const std::vector<std::string>& keys, const char* leave = "Esc") {
    TestMachine t;
    // Has to be written before the program starts, or the run begins in the default colours
    // instead of those of the case.
    t.writeFile("quil5.dat", dataFile(start));
    startList(t);
    t.press("Alt-C");
    EXPECT_EQ(textAt(t, 1, 13, 12), "Cursor color");
    for (const std::string& k : keys) t.press(k);
    t.press(leave);
    // The setup screen must be gone and no menu open before the quit keys are sent, as they are
    // meant for the list.
    EXPECT_EQ(openMenu(t), 0);
    EXPECT_NE(textAt(t, 1, 13, 12), "Cursor color");
    t.press("Esc");
    t.press("y");
    EXPECT_TRUE(t.ended());
    std::string file = t.readFile("quil5.dat");
    EXPECT_EQ(file.size(), 198u);
    // An ASSERT cannot stand in a function that returns a value, so the size is tested again here
    // before the bytes are compared.
    if (file.size() == 198) {
        EXPECT_EQ(file[1], file[0]) << "listColour follows normalColour";
    }
    return file;
}

// The halves of a pair are not in the same order throughout: F1 and F5 step the foreground, while
// F3, F7 and F9 step the background. A step stays within its half of the byte: F5 takes 1Fh to
// 10h, with no carry into the background.
TEST(ColourSetup, EachFunctionKeyStepsItsColour) {
    struct Case {
        const char* key;
        Colours want;
    } cases[] = {
        {"F1", {0x07, 0x31, 0x1F, 0x6F, 0x09}},
        {"F2", {0x07, 0x31, 0x1F, 0x7E, 0x09}},
        {"F3", {0x07, 0x31, 0x1F, 0x6E, 0x19}},
        {"F4", {0x07, 0x31, 0x1F, 0x6E, 0x0A}},
        {"F5", {0x07, 0x31, 0x10, 0x6E, 0x09}},
        {"F6", {0x07, 0x31, 0x2F, 0x6E, 0x09}},
        {"F7", {0x07, 0x41, 0x1F, 0x6E, 0x09}},
        {"F8", {0x07, 0x32, 0x1F, 0x6E, 0x09}},
        {"F9", {0x17, 0x31, 0x1F, 0x6E, 0x09}},
        {"F10", {0x08, 0x31, 0x1F, 0x6E, 0x09}},
        {"Alt-F", {0x07, 0x31, 0x1F, 0xEE, 0x09}},
        {"F11", builtIn},  // not a key of this screen
        {"x", builtIn},
    };
    // Each case runs on a machine of its own, so the steps do not add up from one case to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        expectColours(fromFile(stepAndQuit(builtIn, {c.key})), c.want);
    }
}

// Foregrounds wrap after Fh and backgrounds after 7. For the mark, F5 on 9Eh drops the blink bit
// and steps Eh to Fh, giving 1Fh. For the cursor, F2 on FEh wraps background 7 to 0 but keeps bit
// 7, giving 8Eh.
TEST(ColourSetup, StepsWrapAndClearTheBlinkBitExceptTheCursors) {
    struct Case {
        const char* name;
        Colours start;
        std::vector<std::string> keys;
        Colours want;
    } cases[] = {
        {"F10 sixteen times",
         {0x87, 0x31, 0x1F, 0x6E, 0x09},
         std::vector<std::string>(16, "F10"),
         {0x07, 0x31, 0x1F, 0x6E, 0x09}},
        {"F9 on 70h", {0x70, 0x31, 0x1F, 0x6E, 0x09}, {"F9"}, {0x00, 0x31, 0x1F, 0x6E, 0x09}},
        {"F9 on 07h", builtIn, {"F9"}, {0x17, 0x31, 0x1F, 0x6E, 0x09}},
        {"F5 on 9Eh", {0x07, 0x31, 0x9E, 0x6E, 0x09}, {"F5"}, {0x07, 0x31, 0x1F, 0x6E, 0x09}},
        {"F7 on 7Eh", {0x07, 0x7E, 0x1F, 0x6E, 0x09}, {"F7"}, {0x07, 0x0E, 0x1F, 0x6E, 0x09}},
        {"F8 on 0Fh", {0x07, 0x0F, 0x1F, 0x6E, 0x09}, {"F8"}, {0x07, 0x00, 0x1F, 0x6E, 0x09}},
        {"F1 on EEh", {0x07, 0x31, 0x1F, 0xEE, 0x09}, {"F1"}, {0x07, 0x31, 0x1F, 0xEF, 0x09}},
        {"F2 on EEh", {0x07, 0x31, 0x1F, 0xEE, 0x09}, {"F2"}, {0x07, 0x31, 0x1F, 0xFE, 0x09}},
        {"F2 on FEh", {0x07, 0x31, 0x1F, 0xFE, 0x09}, {"F2"}, {0x07, 0x31, 0x1F, 0x8E, 0x09}},
        {"Alt-F twice", builtIn, {"Alt-F", "Alt-F"}, builtIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectColours(fromFile(stepAndQuit(c.start, c.keys)), c.want);
    }
}

TEST(ColourSetup, LeftArrowLeavesAsEscDoes) {
    // F9 comes first so that there is a change to lose: 17h in the file shows that Left keeps it.
    Colours got = fromFile(stepAndQuit(builtIn, {"F9"}, "Left"));
    EXPECT_EQ(got.normal, 0x17);
}

TEST(ColourSetup, SampleScreenInTheColoursAndRedrawnAtEachStep) {
    TestMachine t;
    startList(t);
    t.press("Alt-C");
    const Colours c = builtIn;
    struct Text {
        int row, col;
        const char* text;
        uint8_t attr;
    } texts[] = {
        {0, 0, "      USE  FKEYS SHOWN AT BOTTOM OF SCREEN TO CHANGE COLORS.", c.mark},
        {1, 0, "             Cursor color  |  Alt-F to Toggle Blinking", c.cursor},
        {3, 0, "       DEFAULT  MENU ", c.normal},
        {10, 0, " At the top are the \"Mark\" & \"Cursor\" colors", c.normal},
        {17, 7, " Today'sF.ile\xfe", c.today},
        {18, 7, " Deleted_.fil\xb1", 0x4E},
        {20, 0, " On the bottom the \"hi-lite\" colors are displayed.", c.normal},
        {23, 0, "     F1/F2 = Cursor    |     F3/F4  = TodayMark     |     F5/F6 = Mark", c.hilite},
        {24, 0, "     F7/F8 = Hilite    |     F9/F10 = Normal text   |     [Esc] to return", c.hilite},
    };
    for (const Text& x : texts) {
        SCOPED_TRACE(x.text);
        EXPECT_EQ(textAt(t, x.row, x.col, int(std::string(x.text).size())), x.text);
        // Looks at the first cell of the text only; the rowPainted checks below cover whole rows,
        // including the cells after the text.
        EXPECT_EQ(t.attrAt(x.row, x.col), x.attr);
    }
    EXPECT_TRUE(rowPainted(t, 0, 0, 79, c.mark));
    EXPECT_TRUE(rowPainted(t, 1, 0, 79, c.cursor));
    EXPECT_TRUE(rowPainted(t, 24, 0, 79, c.hilite));
    EXPECT_TRUE(rowPainted(t, 15, 0, 79, c.normal));
    // F6 takes the mark colour from 1Fh to 2Fh, and row 0 must show it while the setup screen is
    // still open.
    t.press("F6");
    EXPECT_TRUE(rowPainted(t, 0, 0, 79, 0x2F));
    t.press("F3");
    EXPECT_EQ(t.attrAt(17, 8), 0x19);
    EXPECT_EQ(t.attrAt(18, 8), 0x4E);  // the deleted sample keeps its fixed colour
}

TEST(ColourSetup, TheRightButtonLeavesTheLeftDoesNot) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    startList(t);
    t.press("Alt-C");
    t.press("F9");
    // The last argument is the button, 0 for the left and 1 for the right. The same cell is
    // clicked both times, so only the button can make the difference.
    t.click(10, 10, 0);
    EXPECT_EQ(textAt(t, 1, 13, 12), "Cursor color");
    t.click(10, 10, 1);
    EXPECT_NE(textAt(t, 1, 13, 12), "Cursor color");
    // The list drawn again in the new colour, through listColour.
    EXPECT_EQ(cellName(t, 5, 1), "A.TXT");
    // 17h is the 07h of the start after one F9.
    EXPECT_EQ(t.attrAt(5, 40), 0x17);
    EXPECT_EQ(t.attrAt(3, 2), 0x17);
    EXPECT_EQ(openMenu(t), 0);
    t.press("Right");  // the list takes keys again; the click did not reach it
    EXPECT_EQ(listCursor(t), (std::pair<int, int>{5, 1}));
}

}  // namespace
}  // namespace qm::test
