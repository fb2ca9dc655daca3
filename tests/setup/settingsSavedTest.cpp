// Settings changed on the setup screens and by the mouse and line-number toggles reach the data
// file at their offsets when the program is quit, and are in force when it starts again on
// that file.
#include <gtest/gtest.h>

#include <string>

#include "support/frameRun.h"
#include "support/listRun.h"
#include "support/testMachine.h"

namespace qm::test {
namespace {

TEST(SettingsSaved, ChangesOnEveryScreenAreInTheFileAndInForceAfterARestart) {
    std::string file;
    {
        TestMachine t;
        startList(t);
        t.type("ss");  // the default settings screen
        t.type("p");   // print mode 2
        t.type("h");   // no header
        t.type("i");   // imitate the skip
        t.type("b");   // user-defined box graphics
        t.type("n");   // copies get the current date: the caution, then a key
        t.type("x");
        t.type("e");  // the box editor: '=' for the top-left corners, then Esc
        t.type("=\r\x1b");
        t.type("s");  // the printer codes: pica becomes 27 33
        t.type("p27\r33\r\r\x1b");
        t.type("c");  // the colour setup: normal text 07h -> 17h
        t.press("F9");
        t.press("Esc");
        t.press("Esc");  // the settings screen; the Set menu closes by itself
        EXPECT_EQ(openMenu(t), 0);
        t.press("Ctrl-S");
        t.type("33\r");
        t.press("Ctrl-B");
        t.press("Ctrl-N");
        t.press("Esc");
        t.press("y");
        ASSERT_TRUE(t.ended());
        file = t.readFile("quil5.dat");
    }
    ASSERT_EQ(file.size(), 198u);
    struct Byte {
        int offset;
        uint8_t value;
        const char* field;
    } bytes[] = {
        {0, 0x17, "normalColour"},    {1, 0x17, "listColour"},       {6, 1, "headerOff"},
        {7, 2, "printMode"},          {8, 1, "imitateSkip"},         {82, '=', "userBoxChars[0]"},
        {83, '+', "userBoxChars[1]"}, {94, 1, "userBoxGraphics"},    {97 + 46, 27, "pica code"},
        {97 + 47, 33, "pica code"},   {97 + 48, 0xFF, "pica end"},   {194, 1, "mouseReversed"},
        {195, 1, "lineNumbers"},      {196, 33, "mouseScrollSpeed"}, {197, 1, "newCopyDate"},
    };
    for (const Byte& b : bytes) EXPECT_EQ(uint8_t(file[size_t(b.offset)]), b.value) << b.field;

    TestMachine t;
    t.writeFile("quil5.dat", file);
    t.writeFile("A.TXT", "a");
    startList(t);
    const SettingsBlock& c = colours();
    EXPECT_EQ(t.attrAt(3, 2), 0x17);
    EXPECT_EQ(t.attrAt(5, 30), 0x17);
    EXPECT_EQ(textAt(t, 24, 0, 42), "\xba Pmode: II  \xba Header: OFF \xba Imitate ON  \xba");
    EXPECT_EQ(textAt(t, 24, 43, 25), "User Defined Box Graphics");
    EXPECT_EQ(t.attrAt(24, 76), c.cursorColour);
    t.click(5, 3, 0);  // the buttons stay exchanged: the left one marks
    EXPECT_EQ(cellMark(t, 5, 1), 0x1B);
    t.press("Ctrl-S");
    EXPECT_EQ(textAt(t, 14, 33, 3), " 33");
    t.press("Esc");
    t.type("ss");
    EXPECT_EQ(textAt(t, 15, 67, 5), " ON  ");
    EXPECT_EQ(textAt(t, 21, 22, 8), std::string(8, ' '));  // no caution: it was shown before
    EXPECT_EQ(textAt(t, 9, 44, 5), "=-+-+");
    t.type("s");
    t.type("p");
    EXPECT_EQ(textAt(t, 16, 5, 8), " 27  33 ");
}

}  // namespace
}  // namespace qm::test
