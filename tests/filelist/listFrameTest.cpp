// The frame around the list: the status line's fields and indicators with their keys and
// clicks, the information display for files and directories, the free space, and the path
// bar for long paths.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "support/listRun.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// On a new machine the fields and the indicators are read apart: columns 0 to 68 as one string,
// then each indicator by character and colour, since its character is the same whether it is on or
// off.
TEST(StatusLine, DefaultFieldsAndIndicators) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    startList(t);
    EXPECT_EQ(t.rowText(24).substr(0, 69),
              "\xba Pmode: I   \xba Header: ON  \xba Imitate OFF \xba IBM Box Graphics         \xba");
    struct Indicator {
        int col;
        uint8_t ch;
        // An indicator that is on is drawn in cursorColour, one that is off in markColour.
        bool on;
    } indicators[] = {
        {70, 0x0F, false}, {72, 0x0E, true}, {74, 0x11, false}, {76, '#', false}, {78, 0x15, true},
    };
    for (const Indicator& i : indicators) {
        SCOPED_TRACE(testing::Message() << "column " << i.col);
        EXPECT_EQ(t.charAt(24, i.col), i.ch);
        EXPECT_EQ(t.attrAt(24, i.col), i.on ? colours().cursorColour : colours().markColour);
    }
    EXPECT_EQ(t.attrAt(24, 2), colours().markColour);
}

// Each key is tried on a fresh machine, so the expected value is one step from the defaults: Alt-S
// turns column 72 off because it starts on, Alt-M turns column 74 on because it starts off.
TEST(StatusLine, KeysSwitchTheirFieldOrIndicator) {
    const uint8_t on = colours().cursorColour, off = colours().markColour;
    struct Case {
        const char* key;
        int col;
        // Text is padded to cover what it replaces: "II " is three columns wide, so a leftover
        // character from a longer value would fail the comparison.
        const char* text;
        // Zero means the colour is not checked. The Alt-F case expects the "on" colour with bit 7
        // flipped, which is the blink bit of a text attribute.
        uint8_t attr;
    } cases[] = {
        {"F2", 9, "II ", 0},
        {"F3", 9, "III", 0},
        {"i", 36, " ON ", 0},
        {"Alt-B", 43, "User Defined Box Graphics", 0},
        {"Alt-S", 72, "\x0e", off},
        {"Alt-M", 74, "\x11", on},
        {"Ctrl-N", 76, "#", on},
        {"Ctrl-F", 78, "\x15", off},
        {"Alt-F", 70, "\x0f", uint8_t(on ^ 0x80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TestMachine t;
        t.writeFile("A.TXT", "a");
        startList(t);
        if (std::string(c.key) == "i") t.type("i");
        else t.press(c.key);
        std::string text = c.text;
        EXPECT_EQ(textAt(t, 24, c.col, int(text.size())), text);
        if (c.attr) {
            EXPECT_EQ(t.attrAt(24, c.col), c.attr);
        }
    }
}

TEST(StatusLine, ClicksByColumn) {
    struct Case {
        int col;
        int clicks;
        int fieldCol;
        const char* text;
    } cases[] = {
        {5, 1, 9, "II "},
        {12, 3, 9, "I  "},     // the print mode steps round
        {13, 1, 9, "I  "},     // a separator does nothing
        {20, 1, 22, " OFF "},  // header
        {33, 1, 36, " ON "},   // imitate
        {50, 1, 43, "User Defined Box Graphics"},
        {71, 1, 70, "\x0f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col);
        TestMachine t;
        t.writeFile("A.TXT", "a");
        startList(t);
        for (int i = 0; i < c.clicks; ++i) t.click(24, c.col);
        std::string text = c.text;
        EXPECT_EQ(textAt(t, 24, c.fieldCol, int(text.size())), text);
    }
    // The glyph at column 70 looks the same in both states, so the column 71 case in the table
    // cannot show that nothing switched. Only the colour tells, and it is compared here before and
    // after a click on the indicator itself.
    TestMachine t;
    t.writeFile("A.TXT", "a");
    startList(t);
    t.click(24, 71);
    EXPECT_EQ(t.attrAt(24, 70), colours().markColour) << "column 71 does nothing";
    t.click(24, 70);
    EXPECT_EQ(t.attrAt(24, 70), uint8_t(colours().cursorColour ^ 0x80)) << "column 70 blinks";
}

// Sizes are padded with zeros to at least four digits and right-aligned; hours are shown on a
// 12-hour clock, so 0:15 becomes 12:15 AM and 14:07 becomes 02:07 PM.
TEST(InfoLine, FileSizeDateAndTime) {
    struct Case {
        uintmax_t size;
        int month, hour, minute;
        const char* sizeText;
        const char* when;
    } cases[] = {
        {0, 3, 14, 7, "     0000", "Mar. 05 01991  02:07 PM"},
        {5, 5, 12, 30, "     0005", "May  05 01991  12:30 PM"},
        {65536, 6, 0, 15, "    65536", "June 05 01991  12:15 AM"},
        {500, 12, 10, 31, "     0500", "Dec. 05 01991  10:31 AM"},
        {123456789, 1, 23, 59, "123456789", "Jan. 05 01991  11:59 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeText);
        TestMachine t;
        t.writeFile("FILE.DAT", "");
        // Resizing gives the length without writing the content. It has to come before
        // setFileTime, because changing the size also updates the file's modification time.
        fs::resize_file(t.root() / "FILE.DAT", c.size);
        t.setFileTime("FILE.DAT", 1991, c.month, 5, c.hour, c.minute);
        startList(t);
        std::string row = t.rowText(1);
        EXPECT_EQ(row.substr(1, 8), "FILE.DAT");
        // Up to eight digits fit columns 29 to 36, so the first of the nine characters in
        // sizeText, a blank, is dropped. A nine-digit size needs one more column, so the label is
        // searched for instead of being expected at column 19.
        if (c.size < 100000000) {
            EXPECT_EQ(row.substr(19, 10), "FILE SIZE:");
            EXPECT_EQ(row.substr(29, 8), std::string(c.sizeText).substr(1));
        } else {
            EXPECT_NE(row.find(std::string("FILE SIZE:") + c.sizeText), std::string::npos) << "every digit shows";
        }
        EXPECT_EQ(row.substr(41, 23), c.when);
        EXPECT_EQ(t.attrAt(1, 30), colours().hiliteColour);
        EXPECT_EQ(t.charAt(1, 38), 0xBA);
    }
}

TEST(InfoLine, SizesFromOneThousandMillionBytesShowInFull) {
    TestMachine t;
    t.writeFile("BIG.DAT", "");
    fs::resize_file(t.root() / "BIG.DAT", 1234567890);
    startList(t);
    std::string row = t.rowText(1);
    EXPECT_NE(row.find("FILE SIZE:1234567890"), std::string::npos) << row;
    // Label and number take 20 columns. Starting at column 20 at the latest, they end by column
    // 39, before the date at column 41. A label that is not found gives npos and fails too.
    EXPECT_EQ(row.find("FILE SIZE:") < 41 - 20, true) << "clear of the date";
}

TEST(InfoLine, DirectoryAndNamesThatCannotBeFound) {
    TestMachine t;
    fs::create_directory(t.root() / "DIR");
    t.writeFile("GONE.TXT", "g");
    startList(t);
    EXPECT_EQ(textAt(t, 1, 2, 11), "DIRECTORY \xba");
    EXPECT_EQ(t.attrAt(1, 2), 0x70);
    EXPECT_EQ(t.attrAt(1, 60), 0x70);
    // The file goes after the scan, so the table still lists its name. Moving the cursor onto it
    // makes the information display look for a file that no longer exists.
    fs::remove(t.root() / "GONE.TXT");
    t.press("right");
    EXPECT_EQ(textAt(t, 1, 2, 30), "This is not a Valid Text File!");
    EXPECT_EQ(t.attrAt(1, 2), colours().cursorColour);
}

TEST(InfoLine, AltIHidesTheDisplay) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    t.writeFile("B.TXT", "b");
    startList(t);
    t.press("Alt-I");
    EXPECT_EQ(textAt(t, 1, 1, 37), std::string(37, ' '));
    t.press("right");
    EXPECT_EQ(textAt(t, 1, 1, 37), std::string(37, ' ')) << "no pass draws it";
    // The cursor moved while the display was hidden, so switching it on again must show B.TXT, the
    // current entry, not A.TXT.
    t.press("Alt-I");
    EXPECT_EQ(textAt(t, 1, 1, 5), "B.TXT");
}

TEST(InfoLine, FreeSpaceEndsAtColumn77) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    startList(t);
    std::string row = t.rowText(1);
    EXPECT_EQ(row[78], ' ');
    // The cast is needed where char is signed: 0xBA would be read as a negative number and never
    // equal the constant.
    EXPECT_EQ(uint8_t(row[79]), 0xBA);
    // The amount is not compared, only that its last digit stands in column 77 with a blank after
    // it.
    EXPECT_TRUE(row[77] >= '0' && row[77] <= '9') << row.substr(66);
    EXPECT_EQ(t.attrAt(1, 77), colours().hiliteColour);
}

TEST(PathBar, ShortAndLongPaths) {
    struct Case {
        std::string dir;
        std::string shown;
    } cases[] = {
        {"", "C:\\"},
        {"\\WORK", "C:\\WORK"},
        {"\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF",
         "C:\\...CCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        TestMachineOptions o;
        o.startDir = c.dir;
        TestMachine t(o);
        startList(t);
        std::string row = t.rowText(0);
        EXPECT_EQ(row.substr(24, 5), "PATH:");
        EXPECT_EQ(row.substr(1, 16), " QUILLMATE V5.01");
        // The path starts at column 29, which leaves 51 columns: "C:" and 49 more characters. The
        // long case has 54 after the drive, so its middle gives way to dots.
        if (c.dir.size() > 49) {
            EXPECT_EQ(row.substr(29, 6), "C:\\...");
            // Only the last 30 characters of shown are compared, against columns 50 to 79.
            EXPECT_EQ(row.substr(80 - 30), c.shown.substr(c.shown.size() - 30)) << "its end shows";
        } else {
            EXPECT_EQ(row.substr(29, c.shown.size()), c.shown);
        }
    }
}

// With the path starting at column 29, "C:\LONGNAME" has its M in column 38, where the frame has a
// junction; "C:\WORK" ends at column 35 and leaves it visible. Redrawing the frame must not put
// the junction over the letter.
TEST(PathBar, RedrawnFrameLeavesAPathThroughColumn38AsItIs) {
    struct Case {
        const char* dir;
        const char* key;
        uint8_t at38;
    } cases[] = {
        {"\\LONGNAME", "F1", 'M'},
        {"\\LONGNAME", "PgDn", 'M'},
        {"\\WORK", "F1", 0xCB},  // a short path leaves the frame's junction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir << " " << c.key);
        TestMachineOptions o;
        o.startDir = c.dir;
        TestMachine t(o);
        // 120 files are more than the 114 cells of a page, so PgDn really does bring up another
        // page. Adding 1 to dir skips its leading backslash, giving a path relative to the root.
        for (int i = 0; i < 120; ++i) t.writeFile(std::string(c.dir + 1) + "/F" + std::to_string(i) + ".TXT", "x");
        startList(t);
        t.press(c.key);
        EXPECT_EQ(t.charAt(0, 38), c.at38) << t.rowText(0);
    }
}

}  // namespace
}  // namespace qm::test
