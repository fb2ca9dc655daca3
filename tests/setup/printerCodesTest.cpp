// The printer codes editor: each slot's codes typed as decimal numbers; Enter on a blank field
// ends a slot, Esc leaves the old bytes behind the new ones in force, nine codes at the most,
// numbers above 255 stored modulo 256, 255 a deselected slot, anything but digits refused.
#include <gtest/gtest.h>

#include <string>

#include <cstring>

#include "print/printerOutput.h"
#include "program/program.h"
#include "program/settingsBlock.h"
#include "support/programOnMachine.h"
#include "support/frameRun.h"
#include "support/listRun.h"
#include "support/testMachine.h"

namespace qm::test {
namespace {

constexpr int codesAt = 97;  // printerCodes in the data file

// The slot's bytes in a data file.
std::string slotBytes(const std::string& file, int slot) {
    return file.substr(size_t(codesAt + SettingsBlock::slotOffset[slot]), size_t(SettingsBlock::slotSize[slot]));
}
std::string defaultSlot(int slot) { return slotBytes(defaultBytes(), slot); }

void openEditor(TestMachine& t) {
    startList(t);
    t.type("sss");
}

// Leaves the editor, the settings screen, the Set menu and the program; the data file.
std::string quitAndRead(TestMachine& t) {
    for (int i = 0; i < 4; ++i) t.press("Esc");
    t.press("y");
    EXPECT_TRUE(t.ended());
    return t.readFile("quil5.dat");
}

TEST(CodesEditor, EditorScreen) {
    TestMachine t;
    openEditor(t);
    const SettingsBlock& c = colours();
    EXPECT_EQ(textAt(t, 8, 3, 50), "PRESS HIGHLIGHTED LETTER OF PRINTER CODE TO ADJUST");
    EXPECT_EQ(textAt(t, 12, 3, 55), "Skip perforation (# of lines to skip) [default] 27 78 6");
    EXPECT_EQ(textAt(t, 17, 3, 53), "End code ---------------------------- [default] 27 64");
    EXPECT_EQ(t.attrAt(12, 3), c.hiliteColour);
    EXPECT_EQ(t.attrAt(12, 4), c.normalColour);
    EXPECT_EQ(t.charAt(6, 0), 0xC9);
    EXPECT_EQ(t.charAt(19, 70), 0xBC);
    EXPECT_EQ(t.attrAt(6, 0), c.markColour);
}

TEST(CodesEditor, EntryWindowShowsThePresentCodesAndTheLabel) {
    TestMachine t;
    openEditor(t);
    t.press("f");  // line 11: the window on rows 12 to 18
    const SettingsBlock& c = colours();
    EXPECT_EQ(t.charAt(12, 3), 0xC9);
    EXPECT_EQ(t.charAt(18, 69), 0xBC);
    EXPECT_EQ(textAt(t, 13, 5, 12), " 27  67  66 ");
    EXPECT_EQ(textAt(t, 14, 5, 64), "Enter code #  1    in decimal for:  Formlenght (lines):         ");
    EXPECT_EQ(textAt(t, 17, 5, 34), "[Enter] on blank string when done.");
    EXPECT_EQ(textAt(t, 18, 5, 45), "Enter 255 as 1st code to Deselect code to prn");
    EXPECT_EQ(t.attrAt(15, 5), c.hiliteColour);
    t.type("27\r");
    EXPECT_EQ(textAt(t, 14, 17, 3), "  2");
    EXPECT_EQ(textAt(t, 16, 5, 3), " 27");
    // An accepted code shows as the number typed, before it is cut to eight bits, in three
    // columns with leading blanks.
    t.type("300\r");
    EXPECT_EQ(textAt(t, 16, 10, 3), "300");
    t.type("007\r");
    EXPECT_EQ(textAt(t, 16, 15, 3), "  7");
    t.press("Esc");
    EXPECT_EQ(t.charAt(12, 3), 'S');  // gone; the editor's screen again
    EXPECT_EQ(textAt(t, 11, 3, 10), "Formlenght");
}

TEST(CodesEditor, TheEndCodesWindowCoversTheStatusLine) {
    TestMachine t;
    openEditor(t);
    t.press("e");
    EXPECT_EQ(t.charAt(24, 3), 0xC8);
    EXPECT_EQ(textAt(t, 24, 5, 20), "Enter 255 as 1st cod");
    t.press("Esc");
    EXPECT_EQ(textAt(t, 24, 0, 8), "\xba Pmode:");
}

TEST(CodesEditor, TypedCodesReachTheSlot) {
    std::string ff(12, '\xff');
    struct Case {
        const char* name;
        const char* key;
        int slot;
        const char* typed;  // '\r' Enter, '\x1b' Esc
        std::string want;   // the whole slot
    } cases[] = {
        {"27 80 then blank", "p", 4, "27\r80\r\r", std::string("\x1b\x50\xff", 3) + ff.substr(0, 8)},
        {"Esc at code 2", "f", 1, "27\r\x1b", defaultSlot(1)},
        {"Esc at code 2 after a new first code", "f", 1, "12\r\x1b",
         std::string("\x0c\x43\x42", 3) + ff.substr(0, 9)},
        {"blank at code 1", "i", 0, "\r", defaultSlot(0)},
        {"nine codes", "e", 7, "1\r2\r3\r4\r5\r6\r7\r8\r9\r",
         std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\xff\xff\xff", 12)},
        {"300 stores 44", "c", 5, "300\r\r", std::string("\x2c\xff", 2) + ff.substr(0, 9)},
        {"255 deselects", "n", 6, "255\r\r", ff.substr(0, 11)},
        {"255 deselects, Esc after it", "n", 6, "255\r\x1b", std::string("\xff\x6e", 2) + ff.substr(0, 9)},
        {"a letter is refused", "s", 2, "x\r\r", defaultSlot(2)},
        {"a letter, then a code", "r", 3, "7x\r9\r\r", std::string("\x09\xff", 2) + ff.substr(0, 9)},
        {"upper case key", "P", 4, "0\r\r", std::string("\x00\xff", 2) + ff.substr(0, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        openEditor(t);
        t.press(c.key);
        t.type(c.typed);
        std::string file = quitAndRead(t);
        ASSERT_EQ(file.size(), 198u);
        EXPECT_EQ(slotBytes(file, c.slot), c.want);
        for (int other = 0; other < SettingsBlock::slotCount; ++other)
            if (other != c.slot) {
                EXPECT_EQ(slotBytes(file, other), defaultSlot(other)) << other;
            }
    }
}

// What the printer is sent for a slot edited on the screen and saved.
TEST(CodesEditor, AnEditedSlotIsWhatThePrinterGets) {
    struct Case {
        const char* name;
        const char* key;
        int slot;
        const char* typed;
        std::string sent;
    } cases[] = {
        {"255 deselects", "p", 4, "255\r\r", ""},
        {"27 80", "p", 4, "27\r80\r\r", "\x1b\x50"},
        {"nine codes", "e", 7, "1\r2\r3\r4\r5\r6\r7\r8\r9\r", "\x01\x02\x03\x04\x05\x06\x07\x08\x09"},
        {"Esc keeps the tail", "f", 1, "12\r\x1b", "\x0c\x43\x42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file;
        {
            TestMachine t;
            openEditor(t);
            t.press(c.key);
            t.type(c.typed);
            file = quitAndRead(t);
        }
        ASSERT_EQ(file.size(), 198u);
        TestMachine t;
        runOnProgram(t, [&](Program& p) {
            std::memcpy(&p.settings, file.data(), sizeof p.settings);
            sendCodeSlot(p, c.slot);
        });
        EXPECT_EQ(t.printed(), c.sent);
    }
}

TEST(CodesEditor, ALetterBeepsAndTheSameCodeIsAskedAgain) {
    TestMachine t;
    openEditor(t);
    t.press("p");  // line 14: the window on rows 15 to 21
    t.type("27\r");
    uint64_t before = t.beeps();
    t.type("1a\r");
    EXPECT_EQ(t.beeps(), before + 1);
    EXPECT_EQ(textAt(t, 17, 17, 3), "  2");
    EXPECT_EQ(textAt(t, 19, 10, 3), "   ");                 // nothing accepted
    EXPECT_EQ(textAt(t, 18, 5, 10), std::string(10, ' '));  // the field blank again
    t.type("80\r");
    EXPECT_EQ(textAt(t, 19, 10, 3), " 80");
}

TEST(CodesEditor, SeveralSlotsInOneVisitAndTheRightButtonLeaves) {
    TestMachine t;
    openEditor(t);
    t.press("i");
    t.type("27\r64\r65\r\r");
    t.press("p");
    t.type("27\r\r");
    t.click(9, 10, 0);  // the left button does nothing
    EXPECT_EQ(textAt(t, 8, 3, 5), "PRESS");
    t.click(9, 10, 1);
    EXPECT_EQ(textAt(t, 7, 3, 16), "DEFAULT SETTINGS");
    for (int i = 0; i < 3; ++i) t.press("Esc");
    t.press("y");
    std::string file = t.readFile("quil5.dat");
    EXPECT_EQ(slotBytes(file, 0).substr(0, 4), "\x1b\x40\x41\xff");
    EXPECT_EQ(slotBytes(file, 4).substr(0, 2), "\x1b\xff");
}

}  // namespace
}  // namespace qm::test
