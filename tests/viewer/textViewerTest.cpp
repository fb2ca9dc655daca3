// The text viewer: the first page, the bar and the counter, paging and scrolling by keys and
// by the bar's fields (held buttons repeat at the scroll pace), the end notice, the bytes a
// page shows, long lines and tabs, the 46000-byte limit, and the way back to the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/programOnMachine.h"
#include "viewer/viewerRun.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(Viewer, FirstPageBarAndCounter) {
    TestMachine t;
    viewFile(t, numberedLines(10));
    for (int row = 0; row < 10; ++row) EXPECT_EQ(shownRow(t, row), lineText(row + 1));
    for (int row = 10; row < 24; ++row) EXPECT_EQ(shownRow(t, row), "");
    EXPECT_EQ(t.attrAt(0, 0), colours().normalColour);
    EXPECT_EQ(t.attrAt(15, 40), colours().normalColour);
    EXPECT_EQ(t.rowText(24).substr(0, 71), viewerBar());
    EXPECT_EQ(t.attrAt(24, 0), colours().hiliteColour);
    EXPECT_EQ(t.attrAt(24, 10), colours().markColour) << "the bar's blanks keep barColour";
    EXPECT_EQ(t.attrAt(24, 79), colours().markColour);
    EXPECT_EQ(t.rowText(24).substr(74, 4), "  11");
    EXPECT_EQ(t.attrAt(24, 76), colours().normalColour);
    int row = 0, col = 0;
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(col, 35);
    // The pointer stays on the bar, columns 1 to 77.
    for (auto [toRow, toCol, atCol] : {std::tuple{3, 79, 77}, {0, 0, 1}, {12, 40, 40}}) {
        t.mouseMoveCell(toRow, toCol);
        t.machine().mouse().pointerCell(row, col);
        EXPECT_EQ(row, 24);
        EXPECT_EQ(col, atCol);
    }
}

// Each case starts on the first page of `lines` numbered lines and presses `keys`; then the
// top and bottom rows' line numbers, the counter and the end notice are checked.
struct PageCase {
    const char* name;
    int lines;
    std::vector<const char*> keys;
    int topLine, bottomLine, counter;  // line number 0: the row is blank
    bool notice;
};

TEST(Viewer, PagingAndScrollingByKeys) {
    const PageCase cases[] = {
        {"10 lines: Down gives the notice at once", 10, {"Down"}, 1, 0, 11, true},
        {"10 lines: PgDn gives the notice at once", 10, {"PgDn"}, 1, 0, 11, true},
        {"24 lines: the page is full", 24, {}, 1, 24, 25, false},
        {"24 lines: the first Down changes nothing", 24, {"Down"}, 1, 24, 25, false},
        {"24 lines: the second Down gives the notice", 24, {"Down", "Down"}, 1, 24, 25, true},
        {"Down shows the next line", 30, {"Down"}, 2, 25, 26, false},
        {"Down after Home shows the next line", 30, {"Down", "Down", "Home", "Down"}, 2, 25, 26, false},
        {"PgDn", 60, {"PgDn"}, 25, 48, 49, false},
        {"PgDn near the end goes on as End", 30, {"PgDn"}, 7, 30, 31, false},
        {"PgUp from the second page is Home", 60, {"PgDn", "PgUp"}, 1, 24, 25, false},
        {"PgUp from the third page", 80, {"PgDn", "PgDn", "PgUp"}, 25, 48, 49, false},
        {"End", 50, {"End"}, 27, 50, 51, false},
        {"End then Up", 50, {"End", "Up"}, 26, 49, 50, false},
        {"End, Up, Down: the last line is back, no notice", 50, {"End", "Up", "Down"}, 27, 50, 51, false},
        {"End sets the end flag: Down", 50, {"End", "Down"}, 27, 50, 51, true},
        {"End sets the end flag: PgDn", 50, {"End", "PgDn"}, 27, 50, 51, true},
        {"End on a short text is Home", 10, {"End"}, 1, 0, 11, false},
        {"Up on the first page is Home", 30, {"Up"}, 1, 24, 25, false},
        {"Up after two Downs", 30, {"Down", "Down", "Up"}, 2, 25, 26, false},
        {"Home", 60, {"PgDn", "Home"}, 1, 24, 25, false},
        {"another key changes nothing", 30, {"F1", "a"}, 1, 24, 25, false},
        {"keypad 3 (Num Lock on) is PgDn", 60, {"#5133"}, 25, 48, 49, false},
        {"keypad 1 is End", 50, {"#4F31"}, 27, 50, 51, false},
        {"keypad 2 and 8 are Down and Up", 60, {"#5032", "#5032", "#4838"}, 2, 25, 26, false},
        {"keypad 9 and 7 are PgUp and Home", 80, {"#5133", "#5133", "#4939", "#4737"}, 1, 24, 25, false},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        viewFile(t, numberedLines(c.lines));
        for (const char* k : c.keys) {
            if (k[0] == '#') t.pushKey(uint16_t(std::stoul(k + 1, nullptr, 16)));
            else t.press(k);
        }
        EXPECT_EQ(lineOnRow(t, 0), c.topLine);
        EXPECT_EQ(lineOnRow(t, 23), c.bottomLine);
        for (int row = 1; row < 23 && c.topLine && c.bottomLine; ++row)
            EXPECT_EQ(lineOnRow(t, row), c.topLine + row) << "row " << row;
        EXPECT_EQ(shownCounter(t), c.counter);
        EXPECT_EQ(endNoticeShown(t), c.notice);
        EXPECT_EQ(t.ended(), false);
    }
}

// Keys typed ahead while the viewer is busy are dropped: of three PgDn in the buffer at once
// only the first pages.
TEST(Viewer, KeysTypedAheadAreDropped) {
    TestMachine t;
    viewFile(t, numberedLines(100));
    t.pushKeys({0x5100, 0x5100, 0x5100});
    EXPECT_EQ(lineOnRow(t, 0), 25);
    EXPECT_EQ(shownCounter(t), 49);
}

TEST(Viewer, EndNoticeBeepsInMarkColourAndStaysUntilTheNextRedraw) {
    TestMachine t;
    viewFile(t, numberedLines(10));
    uint64_t beeps = t.beeps();
    t.press("Down");
    EXPECT_EQ(t.beeps(), beeps + 1);
    ASSERT_TRUE(endNoticeShown(t));
    for (int col = 34; col <= 47; ++col) EXPECT_EQ(t.attrAt(23, col), colours().markColour);
    EXPECT_EQ(t.rowText(24).substr(0, 71), viewerBar());
    t.press("Right");  // a key that only redraws the bar
    EXPECT_TRUE(endNoticeShown(t));
    t.press("Home");
    EXPECT_FALSE(endNoticeShown(t));
    EXPECT_EQ(shownRow(t, 23), "");
}

TEST(Viewer, SoundOffSilencesTheEndNotice) {
    TestMachine t;
    SettingsBlock b = defaultSettings();
    b.soundOff = 1;
    t.writeFile("quil5.dat", blockBytes(b));
    viewFile(t, numberedLines(3));
    uint64_t beeps = t.beeps();
    t.press("Down");
    EXPECT_TRUE(endNoticeShown(t));
    EXPECT_EQ(t.beeps(), beeps);
}

// What single short texts show on the first page.
TEST(Viewer, BytesOnThePage) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a tab, then A at column 8", "\tA\n", {"        A"}},
        {"tabs stop every 8 columns", "a\tb\tc\n", {"a       b       c"}},
        {"a tab at column 75 is one blank", std::string(75, 'x') + "\tB", {std::string(75, 'x') + " B"}},
        {"a carriage return goes back to column 0", "abc\rX", {"Xbc"}},
        // clang-format would put each of two adjacent literals on a line of its own: the first ends
        // a hex escape.
        // clang-format off
        {"Ctrl-Z and NUL are not shown", std::string("a\x1a" "b\0c\n", 6) + "d", {"abc", "d"}},
        // clang-format on
        {"CR LF line ends", "one\r\ntwo\r\n", {"one", "two"}},
        {"80 bytes and a line feed fill one row", std::string(80, 'x') + "\nnext", {std::string(80, 'x'), "next"}},
        {"81 bytes wrap", std::string(81, 'x') + "\nnext", {std::string(80, 'x'), "x", "next"}},
        {"200 bytes take three rows",
         std::string(200, 'y'),
         {std::string(80, 'y'), std::string(80, 'y'), std::string(40, 'y')}},
        {"a row of CRs ends after 81 bytes", std::string(90, '\r') + "z", {"", "z"}},
        {"nothing printable", std::string("\x01\x02\x1a\r\t", 5), {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        viewFile(t, c.text);
        for (size_t row = 0; row < 24; ++row)
            EXPECT_EQ(shownRow(t, int(row)), row < c.rows.size() ? c.rows[row] : "") << "row " << row;
    }
    TestMachine t;
    viewFile(t, std::string(75, 'x') + "\tB");
    EXPECT_EQ(t.charAt(0, 75), ' ');
    EXPECT_EQ(t.attrAt(0, 75), colours().normalColour);
    EXPECT_EQ(t.charAt(0, 76), 'B');
}

// A long line is divided the same way by the first page, the scroll and the finding of a
// line: its rows come in one by one with Down and Up finds them again.
TEST(Viewer, LongLinesScrollAndAreFoundAsRows) {
    std::string text = numberedLines(23);
    std::string longLine;
    for (int i = 0; i < 250; ++i) longLine += char('a' + i % 26);
    text += longLine + "\n" + numberedLines(5, 24);
    TestMachine t;
    viewFile(t, text);
    EXPECT_EQ(shownRow(t, 23), longLine.substr(0, 80));
    EXPECT_EQ(shownCounter(t), 25);
    const std::string rows[] = {longLine.substr(80, 80), longLine.substr(160, 80), longLine.substr(240),
                                lineText(24)};
    for (const std::string& expected : rows) {
        t.press("Down");
        EXPECT_EQ(shownRow(t, 23), expected);
    }
    EXPECT_EQ(shownCounter(t), 29);
    t.press("Up");  // the page one row higher, found from the start
    EXPECT_EQ(shownRow(t, 23), longLine.substr(240));
    EXPECT_EQ(shownRow(t, 20), longLine.substr(0, 80));
    EXPECT_EQ(shownCounter(t), 28);
    t.press("End");  // 23 + 4 + 5 rows: the page from row 9
    EXPECT_EQ(lineOnRow(t, 0), 9);
    EXPECT_EQ(shownRow(t, 15), longLine.substr(0, 80));
    EXPECT_EQ(lineOnRow(t, 23), 28);
    EXPECT_EQ(shownCounter(t), 33);
}

TEST(Viewer, OnlyTheFirst46000BytesAreViewable) {
    // 70-byte lines: 657 whole lines in 46000 bytes, then 10 bytes of line 658.
    std::string text;
    char line[80];
    for (int i = 1; text.size() < 50000; ++i) {
        std::snprintf(line, sizeof line, "L%04d %s\n", i, std::string(63, 'm').c_str());
        text += line;
    }
    TestMachine t;
    viewFile(t, text);
    t.press("End");
    EXPECT_EQ(lineOnRow(t, 0), 635);
    EXPECT_EQ(lineOnRow(t, 22), 657);
    EXPECT_EQ(shownRow(t, 23), text.substr(46000 - 10, 10));
    EXPECT_EQ(shownCounter(t), 658) << "the last line has no line feed in the loaded bytes";
    t.press("Down");
    EXPECT_TRUE(endNoticeShown(t));
}

TEST(Viewer, CounterFromTenThousandTakesFiveDigits) {
    TestMachine t;
    viewFile(t, std::string(12000, '\n'));
    EXPECT_EQ(t.rowText(24).substr(73, 5), "   25");
    EXPECT_EQ(t.attrAt(24, 73), colours().markColour) << "column 73 is the bar's below 10,000";
    t.press("End");
    EXPECT_EQ(t.rowText(24).substr(73, 5), "12001");
    EXPECT_EQ(t.attrAt(24, 73), colours().normalColour);
    t.press("Home");
    EXPECT_EQ(t.rowText(24).substr(73, 5), "   25");
    EXPECT_EQ(t.attrAt(24, 73), colours().markColour);
}

TEST(Viewer, EndCountsEveryLineOfAManyLinedText) {
    // 23000 lines of one byte: End reaches the last of them.
    std::string text;
    for (int i = 0; i < 23000; ++i) text += (i == 22999 ? "Z\n" : "a\n");
    TestMachine t;
    viewFile(t, text);
    t.press("End");
    EXPECT_EQ(shownRow(t, 23), "Z");
    EXPECT_EQ(shownCounter(t), 23001);
}

// The list screen before the viewer, and checks that the viewer gave it back unchanged.
struct ListSnapshot {
    std::string cells;
    int cursorRow = 0, cursorCol = 0;
    explicit ListSnapshot(const TestMachine& t) : cells(screenCells(t)) { t.cursor(cursorRow, cursorCol); }
    // `infoLineChanges`: the list's own information display on row 1 is redrawn by the list
    // (a file gone meanwhile is reported there), so it is left out.
    void expectBack(TestMachine& t, bool infoLineChanges = false) const {
        std::string now = screenCells(t);
        std::string was = cells;
        if (infoLineChanges) {
            now.replace(160, 160, 160, ' ');
            was.replace(160, 160, 160, ' ');
        }
        EXPECT_EQ(now, was) << "the list returns unchanged";
        int row = 0, col = 0;
        t.cursor(row, col);
        EXPECT_EQ(row, cursorRow);
        EXPECT_EQ(col, cursorCol);
        EXPECT_EQ(openMenu(t), 0);
        EXPECT_FALSE(t.ended());
    }
};

// Views the list's second file (B.TXT), after a step that opens the viewer and one that leaves.
void viewAndLeave(const std::string& content, const std::function<void(TestMachine&)>& leave,
                  bool pointerOnCursor = true) {
    TestMachine t;
    t.writeFile("A.TXT", "a\n");
    t.writeFile("B.TXT", content);
    startList(t);
    t.press("Right");
    t.type("v");
    t.press("esc");
    ListSnapshot before(t);
    t.type("vv");
    leave(t);
    before.expectBack(t);
    if (pointerOnCursor) {
        int row = 0, col = 0;
        t.machine().mouse().pointerCell(row, col);
        EXPECT_EQ(row, 5);
        EXPECT_EQ(col, 14) << "the pointer is put on the cursor's cell";
    }
    // The list still works: the cursor moves on to the first file.
    t.press("Left");
    EXPECT_EQ(listCursor(t), (std::pair<int, int>{5, 1}));
}

TEST(Viewer, LeavingGivesTheListBackExactly) {
    struct Case {
        const char* name;
        std::function<void(TestMachine&)> leave;
    } cases[] = {
        {"Esc",
         [](TestMachine& t) {
             t.press("PgDn");
             t.press("esc");
         }},
        {"right button", [](TestMachine& t) { t.click(24, 40, 1); }},
        {"Esc field, column 1", [](TestMachine& t) { t.click(24, 1); }},
        {"Esc field, column 7", [](TestMachine& t) { t.click(24, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewAndLeave(numberedLines(40), c.leave);
    }
}

// Each view closes its file: DOS has 15 handles for files, and the 20th view still shows the
// text (an empty file, which only the size test opens, in between).
TEST(Viewer, EveryViewClosesItsFile) {
    TestMachine t;
    t.writeFile("A.TXT", numberedLines(3));
    t.writeFile("B.TXT", "");
    startList(t);
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(testing::Message() << "view " << i);
        t.type("vv");
        ASSERT_EQ(lineOnRow(t, 0), 1);
        t.press("esc");
        t.press("Right");
        ASSERT_EQ(listCursor(t), (std::pair<int, int>{5, 14}));
        t.type("vv");  // the empty file's notice ends by itself
        t.press("Left");
    }
}

TEST(Viewer, ReachedByEnterAndWithoutAMouse) {
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "Enter on the file, then V" : "no mouse driver");
        TestMachineOptions o;
        o.mouse = mouse;
        TestMachine t(o);
        t.writeFile("A.TXT", numberedLines(40));
        startList(t);
        if (mouse) t.press("Enter");
        else t.type("v");
        ASSERT_EQ(openMenu(t), 1);
        t.type("v");
        EXPECT_EQ(lineOnRow(t, 0), 1);
        t.press("PgDn");
        EXPECT_EQ(lineOnRow(t, 0), 17) << "PgDn near the end goes on as End";
        EXPECT_EQ(shownCounter(t), 41);
        t.press("esc");
        EXPECT_EQ(cellName(t, 5, 1), "A.TXT");
        EXPECT_EQ(openMenu(t), 0);
    }
}

TEST(Viewer, AnEmptyFileGivesItsNoticeAndReturnsByItself) {
    TestMachine t;
    t.writeFile("A.TXT", "");
    startList(t);
    t.type("v");
    t.press("esc");
    ListSnapshot before(t);
    t.type("v");
    uint64_t beeps = t.beeps();
    uint64_t spins = t.spinIterations();
    // The notice shows only while the viewer pauses: look at the screen at the pause's loops.
    bool noticeSeen = false;
    uint8_t noticeAttr = 0;
    unsigned looks = 0;
    t.machine().pushKey(0x2F76);  // "v"
    t.duringPolls([&](Machine& m) {
        const uint8_t* cell = m.videoMemory() + (12 * 80 + 35) * 2;
        std::string text;
        for (int i = 0; i < 11; ++i) text += char(cell[i * 2]);
        if (text == "EMPTY FILE!") {
            noticeSeen = true;
            noticeAttr = cell[1];
        }
        return !noticeSeen && ++looks < 100000;
    });
    EXPECT_TRUE(noticeSeen);
    EXPECT_EQ(noticeAttr, colours().normalColour);
    EXPECT_EQ(t.beeps(), beeps + 1);
    EXPECT_GE(t.spinIterations() - spins, 20 * busyPauseSpins()) << "20 pauses";
    before.expectBack(t);
}

TEST(Viewer, AFileThatCannotBeOpenedEndsAtOnceWithoutAMessage) {
    enum Entry { gone, directory, none };
    struct Case {
        const char* name;
        Entry entry;
    } cases[] = {
        {"the file is gone", gone},
        {"a directory", directory},
        {"an empty list: no name under the cursor", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        if (c.entry == directory) fs::create_directory(t.root() / "DIR");
        if (c.entry == gone) t.writeFile("GONE.TXT", "gone\n");
        startList(t);
        t.type("v");
        t.press("esc");
        ListSnapshot before(t);
        if (c.entry == gone) fs::remove(t.root() / "GONE.TXT");
        uint64_t beeps = t.beeps();
        t.type("vv");
        EXPECT_EQ(t.beeps(), beeps);
        before.expectBack(t, c.entry == gone);
    }
}

TEST(Viewer, BarFieldsByMouse) {
    struct Case {
        int col;
        std::vector<const char*> before;
        int topLine;
        int counter;
    } cases[] = {
        {45, {}, 25, 49},                // PgDn field
        {25, {"PgDn", "PgDn"}, 25, 49},  // PgUp field
        {33, {"Down", "Down"}, 2, 26},   // Up field
        {37, {}, 2, 26},                 // Down field
        {58, {"PgDn"}, 1, 25},           // Home field
        {67, {}, 57, 81},                // End field
        {13, {"Down"}, 2, 26},           // no field: nothing
        {52, {"Down"}, 2, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col);
        TestMachine t;
        viewFile(t, numberedLines(80));
        for (const char* k : c.before) t.press(k);
        t.mouseMoveCell(24, c.col);
        t.holdButton(0, 1);  // a field acts while the button is held
        EXPECT_EQ(lineOnRow(t, 0), c.topLine);
        EXPECT_EQ(shownCounter(t), c.counter);
    }
}

// A held left button repeats the field's action once per pass; Down and PgDn wait one scroll
// pause first (none at speed 100), Up none.
TEST(Viewer, HeldButtonRepeatsAtTheScrollPace) {
    struct Case {
        int col;
        unsigned repeats;
        int speed;
        int topLine;
        bool notice;
    } cases[] = {
        {37, 5, 75, 6, false},                                                   // Down field
        {36, 1, 75, 2, false},  {38, 12, 1, 13, false}, {37, 5, 100, 6, false},  // as fast as the loop runs
        {42, 2, 75, 49, false},                                                  // PgDn field
        {37, 80, 75, 77, true},  // to the end, a pass that finds no more, two notices
        {33, 3, 75, 18, false},  // Up field, from line 21: no pause
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "column " << c.col << ", " << c.repeats << " repeats at speed " << c.speed);
        TestMachine t;
        t.writeFile("quil5.dat", dataFileWithScrollSpeed(uint8_t(c.speed)));
        viewFile(t, numberedLines(100));
        if (c.col == 33)
            for (int i = 0; i < 20; ++i) t.press("Down");
        t.mouseMoveCell(24, c.col);
        uint64_t spins = t.spinIterations();
        uint64_t beeps = t.beeps();
        t.holdButton(0, c.repeats);
        EXPECT_EQ(lineOnRow(t, 0), c.topLine);
        EXPECT_EQ(endNoticeShown(t), c.notice);
        bool paced = c.col >= 36 && c.col <= 50;
        uint64_t pause = paced ? scrollPauseSpins(uint8_t(c.speed)) : 0;
        EXPECT_EQ(t.spinIterations() - spins - (t.beeps() - beeps) * beepSpins(), c.repeats * pause);
    }
}

}  // namespace
}  // namespace qm::test
