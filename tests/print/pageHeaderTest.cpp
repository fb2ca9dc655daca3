// The page header byte by byte: the frame, the file name field, the current and the file's
// date and time on the 12-hour clock, and the frame in user-defined box graphics.
#include <gtest/gtest.h>

#include <string>

#include "print/printRun.h"

namespace qm::test {
namespace {

std::string h(int n) { return std::string(size_t(n), '\xc4'); }
std::string dashes(int n) { return std::string(size_t(n), '-'); }

// The header of a pass over an empty file (TEXT.TXT unless the setup names another).
std::string headerOf(TestMachine& t, const PassSetup& setup) {
    // The caller's setup is const, so a copy gets the header switched on; its other fields, such
    // as the name and the box graphics flag, pass through unchanged.
    PassSetup s = setup;
    s.headerOff = 0;
    std::string got = runPass(t, s);
    // 403 bytes: five rows of 78 columns plus CR LF, a blank row of CR LF alone, and the form
    // feed, which the return then cuts off. With an empty result the length wraps to the largest
    // size_t and substr still gives an empty string.
    EXPECT_EQ(got.size(), 5u * 80 + 2 + 1) << "six lines and the closing form feed";
    return got.substr(0, got.size() - 1);
}

// Hours run from 0 to 23 here, while the expected rows show them on the 12-hour clock.
struct Moment {
    int year, month, day, hour, minute;
};

// Each CR LF ends a line, and text after the last one is dropped. A whole header therefore gives
// six entries, the sixth empty.
std::vector<std::string> linesOf(const std::string& header) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = header.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(header.substr(from, at - from));
    return lines;
}

TEST(PageHeader, TheExampleWholeOnBothBuilds) {
    onBothBuilds("header", {}, [](TestMachine& t, const PassSetup& s) {
        t.writeFile("TEXT.TXT", "");
        // Set after the write, because writing a file stamps it with a new time.
        t.setFileTime("TEXT.TXT", 1991, 3, 5, 14, 7);
        t.setClock(1991, 12, 21, 9, 30);
        // clang-format would break this picture of the header at its literals: a line here is a row
        // of the header.
        // clang-format off
        EXPECT_EQ(headerOf(t, s),
                  "\xda" + h(15) + "\xc2" + h(60) + "\xbf\r\n"
                  "\xb3 Filename:     \xb3 TEXT.TXT" + std::string(51, ' ') + "\xb3\r\n"
                  "\xc3" + h(15) + "\xc5" + h(25) + "\xc2" + h(10) + "\xc2" + h(23) + "\xb4\r\n"
                  "\xb3 Current date: \xb3 Dec. 21 1991   9:30 AM  \xb3 File:D/T \xb3 "
                  "Mar.  5 1991   2:07 PM\xb3\r\n"
                  "\xc0" + h(15) + "\xc1" + h(25) + "\xc1" + h(10) + "\xc1" + h(23) + "\xd9\r\n"
                  "\r\n");
        // clang-format on
    });
}

TEST(PageHeader, DatesAndTimes) {
    struct Case {
        Moment now, file;
        const char* line4;
    };
    // Hour 0 must show as 12 AM, 12 as 12 PM and 13 as 1 PM. Day and hour are padded with a blank,
    // minutes with a zero. May, June and July fill the four-column month without a full stop.
    // Together with March in the test above, the rows cover all twelve months; 1980 and 2107 are
    // the first and last years a DOS file date can hold.
    const Case cases[] = {
        {{1991, 12, 21, 21, 5},
         {1991, 1, 31, 13, 37},
         "\xb3 Current date: \xb3 Dec. 21 1991   9:05 PM  \xb3 File:D/T \xb3 Jan. 31 1991   1:37 PM\xb3"},
        {{2024, 5, 1, 12, 30},
         {1999, 6, 9, 12, 5},
         "\xb3 Current date: \xb3 May   1 2024  12:30 PM  \xb3 File:D/T \xb3 June  9 1999  12:05 PM\xb3"},
        {{2003, 7, 4, 0, 15},
         {1980, 1, 1, 0, 5},
         "\xb3 Current date: \xb3 July  4 2003  12:15 AM  \xb3 File:D/T \xb3 Jan.  1 1980  12:05 AM\xb3"},
        {{2010, 8, 10, 11, 59},
         {2107, 12, 31, 23, 58},
         "\xb3 Current date: \xb3 Aug. 10 2010  11:59 AM  \xb3 File:D/T \xb3 Dec. 31 2107  11:58 PM\xb3"},
        {{1995, 9, 2, 1, 0},
         {1996, 10, 3, 9, 9},
         "\xb3 Current date: \xb3 Sep.  2 1995   1:00 AM  \xb3 File:D/T \xb3 Oct.  3 1996   9:09 AM\xb3"},
        {{1995, 11, 2, 1, 0},
         {1996, 2, 29, 9, 9},
         "\xb3 Current date: \xb3 Nov.  2 1995   1:00 AM  \xb3 File:D/T \xb3 Feb. 29 1996   9:09 AM\xb3"},
        {{1995, 4, 2, 1, 0},
         {1996, 8, 3, 9, 9},
         "\xb3 Current date: \xb3 Apr.  2 1995   1:00 AM  \xb3 File:D/T \xb3 Aug.  3 1996   9:09 AM\xb3"},
    };
    for (const Case& c : cases) {
        // Skips the frame byte and the blank, so the trace starts at readable text.
        SCOPED_TRACE(c.line4 + 2);
        TestMachine t;
        t.writeFile("TEXT.TXT", "");
        t.setFileTime("TEXT.TXT", c.file.year, c.file.month, c.file.day, c.file.hour, c.file.minute);
        t.setClock(c.now.year, c.now.month, c.now.day, c.now.hour, c.now.minute);
        std::vector<std::string> lines = linesOf(headerOf(t, {}));
        // Must stop the test on failure, since lines[3] would otherwise read past the end.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[3], c.line4);
        // Frame bars and fields add up: 1+15+1+25+1+10+1+23+1 = 78.
        EXPECT_EQ(lines[3].size(), 78u);
    }
}

TEST(PageHeader, FileNameField) {
    struct Case {
        const char* name;
        const char* field;
    };
    // The field is in upper case and cut, not wrapped: C:\DOCS\READ is exactly 12 characters, so
    // the rest of the path is lost.
    const Case cases[] = {
        {"ABCDEFGH.TXT", "ABCDEFGH.TXT"},  // 12 characters: columns 18 to 29
        {"a.b", "A.B"},
        {"c:\\docs\\readme.txt", "C:\\DOCS\\READ"},  // a typed name: its first 12 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        PassSetup s;
        s.name = c.name;
        std::string file = c.name;
        // A name with a backslash is a path, so its file has to stand in that directory, which is
        // made first.
        if (file.find('\\') != std::string::npos) {
            std::filesystem::create_directories(t.root() / "DOCS");
            t.writeFile("DOCS/README.TXT", "");
        } else {
            t.writeFile(file, "");
        }
        std::vector<std::string> lines = linesOf(headerOf(t, s));
        ASSERT_EQ(lines.size(), 6u);
        std::string field = c.field;
        // Between the bars lie 60 columns: one blank, then 59 for name and padding. A 12-character
        // name leaves 47 blanks, "A.B" leaves 56.
        EXPECT_EQ(lines[1], "\xb3 Filename:     \xb3 " + field + std::string(59 - field.size(), ' ') + "\xb3");
    }
}

// Uses the same file, times and clock as the first test, so the rows may differ from that picture
// only in the frame: corners and junctions become plus signs, horizontal lines dashes and vertical
// ones bars.
TEST(PageHeader, UserBoxGraphicsChangeOnlyTheFrame) {
    TestMachine t;
    t.writeFile("TEXT.TXT", "");
    t.setFileTime("TEXT.TXT", 1991, 3, 5, 14, 7);
    t.setClock(1991, 12, 21, 9, 30);
    PassSetup s;
    s.userBoxGraphics = 1;
    // As above: a line here is a row of the header.
    // clang-format off
    EXPECT_EQ(headerOf(t, s),
              "+" + dashes(15) + "+" + dashes(60) + "+\r\n"
              "| Filename:     | TEXT.TXT" + std::string(51, ' ') + "|\r\n"
              "+" + dashes(15) + "+" + dashes(25) + "+" + dashes(10) + "+" + dashes(23) + "+\r\n"
              "| Current date: | Dec. 21 1991   9:30 AM  | File:D/T | Mar.  5 1991   2:07 PM|\r\n"
              "+" + dashes(15) + "+" + dashes(25) + "+" + dashes(10) + "+" + dashes(23) + "+\r\n"
              "\r\n");
    // clang-format on
}

}  // namespace
}  // namespace qm::test
