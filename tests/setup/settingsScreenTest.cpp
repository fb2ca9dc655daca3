// The default settings screen, opened from the Set menu: its labels and values, the sample box
// in both modes, the caution after switching the copy date on, the mouse, and the way back
// after the colour setup.
#include <gtest/gtest.h>

#include <string>

#include "support/frameRun.h"
#include "support/listRun.h"
#include "support/testMachine.h"

namespace qm::test {
namespace {

// The list started (with the defaults changed by `change` in its data file), then S, S.
void openSettings(TestMachine& t, void (*change)(SettingsBlock&) = nullptr) {
    if (change) {
        SettingsBlock b = defaultSettings();
        change(b);
        t.writeFile("quil5.dat", blockBytes(b));
    }
    startList(t);
    t.type("ss");
}

bool settingsShown(const TestMachine& t) { return textAt(t, 7, 3, 16) == "DEFAULT SETTINGS"; }
std::string copyDateValue(const TestMachine& t) { return textAt(t, 15, 67, 5); }
bool cautionShown(const TestMachine& t) {
    return textAt(t, 21, 22, 44) == "CAUTION: unconventional setup. Press  a key.";
}

TEST(SettingsScreen, LabelsValuesAndColours) {
    TestMachine t;
    openSettings(t);
    const SettingsBlock& c = colours();
    const uint8_t bar = c.markColour;  // the Set menu's colour
    struct Text {
        int row, col;
        const char* text;
    } texts[] = {
        {9, 3, "Box Characters : IBM Box Graphics     "},
        {9, 54, "Pmode   [  PM1 ]"},
        {11, 3, "Edit user defined characters"},
        {11, 54, "Header  [  ON  ]"},
        {13, 3, "Change colors"},
        {13, 54, "Imitate [  OFF ]"},
        {15, 3, "Printer Setup"},
        {15, 54, "New copy date OFF "},
        {17, 3, "[Esc] to leave"},
        {9, 44, "\xda\xc4\xc2\xc4\xbf"},
        {10, 44, "\xb3 \xb3 \xb3"},
        {11, 44, "\xc3\xc4\xc5\xc4\xb4"},
        {12, 44, "\xb3 \xb3 \xb3"},
        {13, 44, "\xc0\xc4\xc1\xc4\xd9"},
        {15, 44, "     "},
    };
    for (const Text& x : texts) {
        SCOPED_TRACE(x.text);
        EXPECT_EQ(textAt(t, x.row, x.col, int(std::string(x.text).size())), x.text);
    }
    EXPECT_EQ(t.charAt(7, 1), 0xC9);
    EXPECT_EQ(t.charAt(18, 72), 0xBC);
    EXPECT_EQ(t.attrAt(12, 72), c.hiliteColour);
    EXPECT_EQ(t.attrAt(16, 30), bar);
    EXPECT_EQ(t.attrAt(9, 4), bar);
    EXPECT_EQ(t.attrAt(9, 65), bar);
    // The key letters.
    for (auto [row, col] : {std::pair{9, 3}, {11, 3}, {13, 3}, {15, 11}, {9, 54}, {11, 54}, {13, 54}, {15, 54}})
        EXPECT_EQ(t.attrAt(row, col), c.hiliteColour) << row << "," << col;
    EXPECT_EQ(t.attrAt(15, 3), bar);
}

TEST(SettingsScreen, CopyDateCautionOnceWhenSwitchedOn) {
    TestMachine t;
    openSettings(t);
    t.press("n");
    EXPECT_TRUE(cautionShown(t));
    EXPECT_EQ(copyDateValue(t), " ON  ");
    EXPECT_EQ(t.charAt(20, 20), 0xC9);
    EXPECT_EQ(t.attrAt(21, 30), colours().cursorColour);
    t.press("x");  // any key takes the notice away; the screen goes on
    EXPECT_FALSE(cautionShown(t));
    EXPECT_TRUE(settingsShown(t));
    EXPECT_EQ(copyDateValue(t), " ON  ");
    t.press("p");  // no caution on a later refresh
    EXPECT_FALSE(cautionShown(t));
    t.press("n");
    EXPECT_FALSE(cautionShown(t));
    EXPECT_EQ(copyDateValue(t), " OFF ");
    t.press("n");  // on again: the notice again, closed by a click this time
    EXPECT_TRUE(cautionShown(t));
    t.click(5, 5);
    EXPECT_FALSE(cautionShown(t));
    EXPECT_TRUE(settingsShown(t));
    t.press("Esc");
    t.press("Esc");
    t.press("Esc");
    t.press("y");
    EXPECT_EQ(uint8_t(t.readFile("quil5.dat")[197]), 1);
}

// A data file that holds 2 (switched on, the caution not yet shown) shows it at the first
// opening; the file then holds 1.
TEST(SettingsScreen, CopyDateTwoFromTheDataFileShowsTheCautionAtTheFirstOpening) {
    TestMachine t;
    openSettings(t, [](SettingsBlock& b) { b.newCopyDate = 2; });
    EXPECT_TRUE(cautionShown(t));
    EXPECT_EQ(copyDateValue(t), " ON  ");
    t.press("x");
    EXPECT_FALSE(cautionShown(t));
    t.press("Esc");
    t.type("s");  // the screen again: no caution now
    EXPECT_TRUE(settingsShown(t));
    EXPECT_FALSE(cautionShown(t));
    EXPECT_EQ(copyDateValue(t), " ON  ");
    t.press("Esc");
    t.press("Esc");
    t.press("Esc");
    t.press("y");
    EXPECT_EQ(uint8_t(t.readFile("quil5.dat")[197]), 1);
}

TEST(SettingsScreen, PrintModeHeaderAndImitateStepAndShowOnTheStatusLine) {
    TestMachine t;
    openSettings(t);
    struct Step {
        const char* key;
        const char* mode;
        const char* status;
    } steps[] = {
        {"p", "PM2", "II "},
        {"P", "PM3", "III"},
        {"p", "PM1", "I  "},
    };
    for (const Step& s : steps) {
        t.press(s.key);
        EXPECT_EQ(textAt(t, 9, 65, 3), s.mode);
        EXPECT_EQ(textAt(t, 24, 9, 3), s.status);
    }
    t.press("h");
    EXPECT_EQ(textAt(t, 11, 64, 5), " OFF ");
    EXPECT_EQ(textAt(t, 24, 22, 5), " OFF ");
    t.press("i");
    EXPECT_EQ(textAt(t, 13, 64, 5), " ON  ");
    EXPECT_EQ(textAt(t, 24, 36, 4), " ON ");
    t.press("h");
    EXPECT_EQ(textAt(t, 11, 64, 5), " ON  ");
    t.pushKeys({0x1970, 0x1970});  // typed ahead: the second P is dropped
    EXPECT_EQ(textAt(t, 9, 65, 3), "PM2");
}

// H takes a stray header value (an edited data file) to a plain 1 first, which shows as it
// did, OFF; the next H turns the header on.
TEST(SettingsScreen, HeaderKeyTurnsAStrayValueToOff) {
    TestMachine t;
    openSettings(t, [](SettingsBlock& b) { b.headerOff = 2; });
    EXPECT_EQ(textAt(t, 11, 64, 5), " OFF ");
    t.press("h");
    EXPECT_EQ(textAt(t, 11, 64, 5), " OFF ");
    t.press("h");
    EXPECT_EQ(textAt(t, 11, 64, 5), " ON  ");
    EXPECT_EQ(textAt(t, 24, 22, 5), " ON  ");
}

TEST(SettingsScreen, BoxGraphicsSampleInBothModes) {
    TestMachine t;
    openSettings(t);
    t.press("b");
    EXPECT_EQ(textAt(t, 9, 20, 21), "User Defined Graphics");
    EXPECT_EQ(textAt(t, 24, 43, 25), "User Defined Box Graphics");
    const char* user[] = {"+-+-+", "| | |", "+-+-+", "| | |", "+-+-+"};
    for (int row = 0; row < 5; ++row) EXPECT_EQ(textAt(t, 9 + row, 44, 5), user[row]);
    EXPECT_EQ(textAt(t, 15, 44, 5), "#####");
    t.press("b");
    EXPECT_EQ(textAt(t, 9, 20, 21), "IBM Box Graphics     ");
    EXPECT_EQ(textAt(t, 24, 43, 25), "IBM Box Graphics         ");
    EXPECT_EQ(textAt(t, 9, 44, 5), "\xda\xc4\xc2\xc4\xbf");
    EXPECT_EQ(textAt(t, 15, 44, 5), "     ");
}

TEST(SettingsScreen, RightClickLeavesLeftClickDoesNothing) {
    TestMachine t;
    openSettings(t);
    std::string before = screenCells(t);
    t.click(10, 10, 0);
    EXPECT_EQ(screenCells(t), before);
    t.click(10, 10, 1);
    EXPECT_FALSE(settingsShown(t));
    EXPECT_EQ(openMenu(t), 7);  // back in the Set menu, item 1 selected again
    EXPECT_TRUE(rowPainted(t, 6, 51, 69, colours().hiliteColour));
    t.press("Esc");
    t.type("ss");
    before = screenCells(t);
    t.press("Esc");
    EXPECT_EQ(openMenu(t), 7);
    t.press("Esc");
    EXPECT_EQ(openMenu(t), 0);
}

TEST(SettingsScreen, AfterTheColourSetupTheMenuClosesAndTheScreenIsRebuilt) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    openSettings(t);
    t.press("c");
    EXPECT_EQ(textAt(t, 0, 6, 4), "USE ");
    t.press("F9");  // normal text 07h -> 17h
    t.press("Esc");
    // Back on the settings screen, still in the colours it opened with.
    EXPECT_TRUE(settingsShown(t));
    EXPECT_EQ(t.attrAt(16, 30), colours().markColour);
    t.press("Esc");
    EXPECT_EQ(openMenu(t), 0);
    EXPECT_EQ(t.attrAt(3, 1), 0x17);   // the menu bar in the new normal colour
    EXPECT_EQ(t.attrAt(6, 14), 0x17);  // the list too
    EXPECT_EQ(cellName(t, 5, 14), "");
    EXPECT_EQ(cellName(t, 5, 1), "A.TXT");
}

}  // namespace
}  // namespace qm::test
