// The box character editor: twelve entries offered in class order, Enter keeps an entry, Esc
// stops and keeps what was typed before it; the chosen characters stand for their whole class
// in the translation, in a print pass and in a whole print job.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "print/outputTranslation.h"
#include "print/printRun.h"
#include "program/program.h"
#include "support/frameRun.h"
#include "support/listRun.h"
#include "support/programOnMachine.h"
#include "support/testMachine.h"

namespace qm::test {
namespace {

constexpr int boxCharsAt = 82;  // userBoxChars in the data file
constexpr int boxGraphicsAt = 94;
const std::string defaultChars = "+++++|-++++#";

// Opens the editor from the settings screen, types `typed`, leaves everything and quits.
std::string editAndQuit(const std::string& before, const std::string& typed) {
    TestMachine t;
    startList(t);
    t.type("ss");
    t.type(before);  // keys of the settings screen
    t.press("e");
    t.type(typed);
    EXPECT_EQ(textAt(t, 7, 3, 16), "DEFAULT SETTINGS");
    EXPECT_NE(textAt(t, 13, 7, 20), "Change IBM Character");  // the editor is gone
    for (int i = 0; i < 3; ++i) t.press("Esc");
    t.press("y");
    return t.readFile("quil5.dat");
}

TEST(BoxEditor, ShowsEachClassAndItsPresentCharacter) {
    TestMachine t;
    startList(t);
    t.type("sse");
    const SettingsBlock& c = colours();
    EXPECT_EQ(textAt(t, 13, 7, 20), "Change IBM Character");
    EXPECT_EQ(textAt(t, 15, 24, 3), "to:");
    EXPECT_EQ(t.charAt(12, 5), 0xC9);
    EXPECT_EQ(t.charAt(17, 50), 0xBC);
    EXPECT_EQ(t.attrAt(14, 20), c.normalColour);
    const uint8_t shown[] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC5, 0xB3, 0xC4, 0xC3, 0xB4, 0xC2, 0xC1};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.charAt(13, 30), shown[i]);
        EXPECT_EQ(t.charAt(15, 30), uint8_t(defaultChars[size_t(i)]));
        int row = 0, col = 0;
        t.cursor(row, col);
        EXPECT_EQ(row, 15);
        EXPECT_EQ(col, 30);
        t.press("Enter");
    }
    EXPECT_EQ(textAt(t, 13, 30, 16), "Other characters");
    EXPECT_EQ(textAt(t, 14, 30, 16), "       above 127");
    EXPECT_EQ(t.charAt(15, 30), '#');
    t.press("Enter");
    EXPECT_EQ(textAt(t, 7, 3, 16), "DEFAULT SETTINGS");
}

TEST(BoxEditor, EntriesKeptTypedOrLeftByEsc) {
    struct Case {
        const char* name;
        const char* before;
        const char* typed;
        std::string chars;
    } cases[] = {
        {"twelve Enters", "", "\r\r\r\r\r\r\r\r\r\r\r\r", defaultChars},
        {"Esc at the third", "", "a\rb\r\x1b", "ab+++|-++++#"},
        {"Esc after typing the third", "", "a\rb\rc\x1b", "ab+++|-++++#"},
        {"all twelve", "", "a\rb\rc\rd\re\rf\rg\rh\ri\rj\rk\rl\r", "abcdefghijkl"},
        {"Enter keeps, a character replaces", "", "\r\rx\r\r\r!\r=\r\r\r\r\r*\r", "++x++!=++++*"},
        {"one character at the most", "", "xy\r\x1b", "x++++|-++++#"},
        {"graphics on or off alike", "b", "\r\r\r\r\r!\r=\r\x1b", "+++++!=++++#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = editAndQuit(c.before, c.typed);
        ASSERT_EQ(file.size(), 198u);
        EXPECT_EQ(file.substr(boxCharsAt, 12), c.chars);
    }
}

// "=" for the horizontal and "!" for the vertical line: with user-defined graphics on, the
// single and the double lines of a box both come out in them.
TEST(BoxEditor, ChosenCharactersStandForSingleAndDoubleLines) {
    std::string file = editAndQuit("b", "\r\r\r\r\r!\r=\r\x1b");
    ASSERT_EQ(file.size(), 198u);
    EXPECT_EQ(file[boxGraphicsAt], 1);
    TestMachine t;
    std::string translated;
    runOnProgram(t, [&](Program& p) {
        std::memcpy(&p.settings, file.data(), sizeof p.settings);
        for (uint8_t b : {0xC4, 0xCD, 0xB3, 0xBA, 0xC9, 0xDA, 0x41}) translated += char(translateBoxChar(p, b));
    });
    EXPECT_EQ(translated, "==!!++A");

    // A printed box of single and double lines, with the settings the editor saved.
    TestMachine printer;
    PassSetup s;
    s.more = [&](Program& p) {
        uint8_t headerOff = p.settings.headerOff;
        std::memcpy(&p.settings, file.data(), sizeof p.settings);
        p.settings.headerOff = headerOff;
    };
    const std::string box =
        "\xda\xc4\xc2\xc4\xbf\r\n\xb3 \xb3 \xb3\r\n\xc9\xcd\xcb\xcd\xbb\r\n"
        "\xba \xba \xba\r\n\xc8\xcd\xca\xcd\xbc\r\n";
    const std::string printedBox = "+=+=+\r\n! ! !\r\n+=+=+\r\n! ! !\r\n+=+=+\r\n\f";
    EXPECT_EQ(printPass(printer, box, s), printedBox);

    // And through a whole print job, the characters chosen in the same run: the header
    // switched off and user-defined graphics on on the settings screen, the box file marked,
    // P and P.
    TestMachine job;
    job.writeFile("A.TXT", box);
    startList(job);
    job.type("ss");
    job.type("hb");
    job.press("e");
    job.type("\r\r\r\r\r!\r=\r\x1b");
    job.press("Esc");
    job.press("Esc");
    ASSERT_EQ(openMenu(job), 0);
    job.press("space");
    job.type("pp");
    const std::string out = job.printed();
    EXPECT_NE(out.find(printedBox), std::string::npos) << out;
    for (char c : out) EXPECT_LT(uint8_t(c), 0x80) << "an IBM character reached the printer";
}

}  // namespace
}  // namespace qm::test
