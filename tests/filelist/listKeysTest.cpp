// The list screen's keys and clicks: marking (today marks kept, directories refused, auto
// advance), the cursor at the edges of the page, Home and End, the mouse on the table, and
// the walk to the next marked cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/cellIo.h"
#include "machine/bios/keyCodes.h"
#include "filelist/fileList.h"
#include "support/listRun.h"
#include "support/programOnMachine.h"
#include "screen/screenOutput.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

std::string fileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.TXT", i);
    return name;
}

void files(TestMachine& t, int count) {
    for (int i = 0; i < count; ++i) t.writeFile(fileName(i), "x");
}

// Yesterday, so that no file carries the today mark unless a test wants it.
void ageAll(TestMachine& t) {
    for (const auto& entry : fs::directory_iterator(t.root()))
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(48));
}

using Cell = std::pair<int, int>;

TEST(ListMarks, SpaceMarksAndUnmarksAndTheTodayMarkSurvives) {
    TestMachine t;
    t.writeFile("OLD.TXT", "o");
    ageAll(t);
    t.writeFile("TODAY.TXT", "t");
    fs::create_directory(t.root() / "DIR");
    startList(t);  // DIR, OLD.TXT, TODAY.TXT
    struct Step {
        const char* key;
        Cell at;
        uint8_t mark;
    } steps[] = {
        {"space", {5, 1}, 0xBA},                             // a directory refuses the mark
        {"right", {5, 14}, 0x00}, {"space", {5, 14}, 0x11},  // marked
        {"space", {5, 14}, 0x00},                            // and unmarked
        {"right", {5, 27}, 0xFE}, {"space", {5, 27}, 0x1B},  // marked today
        {"space", {5, 27}, 0xFE},                            // today again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        t.press(s.key);
        EXPECT_EQ(listCursor(t), s.at);
        uint8_t mark = cellMark(t, s.at.first, s.at.second);
        EXPECT_EQ(mark == ' ' ? 0 : mark, s.mark);
    }
    t.press("space");
    t.press("left");  // the marked cell shows markColour once the cursor has left it
    EXPECT_EQ(t.attrAt(5, 27), colours().markColour);
    EXPECT_EQ(t.attrAt(5, 27 + 12), colours().markColour);
}

TEST(ListMarks, AutoAdvanceMovesOnAfterEachMark) {
    TestMachine t;
    files(t, 3);
    ageAll(t);
    startList(t);
    t.press("Alt-M");
    t.press("space");
    t.press("space");
    EXPECT_EQ(cellMark(t, 5, 1), 0x11);
    EXPECT_EQ(cellMark(t, 5, 14), 0x11);
    EXPECT_EQ(listCursor(t), (Cell{5, 27}));
    t.press("space");  // the last entry: marked, the cursor stays
    EXPECT_EQ(cellMark(t, 5, 27), 0x11);
    EXPECT_EQ(listCursor(t), (Cell{5, 27}));
}

TEST(ListMarks, HeldRightButtonWithAutoAdvanceMarksOneFilePerRepeat) {
    struct Case {
        unsigned repeats;
        Cell from;
        int marked;
        Cell at;
    } cases[] = {
        {1, {5, 1}, 1, {5, 14}},
        {3, {5, 1}, 3, {5, 40}},
        {8, {5, 1}, 8, {6, 27}},   // on along the row, then to the next one
        {2, {6, 66}, 2, {7, 14}},  // from a cell in the middle of the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeats << " repeats from " << c.from.first << "," << c.from.second);
        TestMachine t;
        files(t, 30);
        ageAll(t);
        startList(t);
        t.press("Alt-M");
        t.mouseMoveCell(c.from.first, c.from.second + 2);
        uint64_t spins = t.spinIterations();
        t.holdButton(1, c.repeats);
        EXPECT_EQ(t.spinIterations() - spins, c.repeats * scrollPauseSpins()) << "one scroll pause per repeat";
        int marked = 0;
        for (int row = 5; row <= 9; ++row)
            for (int col = 1; col <= 66; col += 13) marked += cellMark(t, row, col) == 0x11;
        EXPECT_EQ(marked, c.marked);
        int first = (c.from.first - 5) * 6 + (c.from.second - 1) / 13;
        for (int i = first; i < first + c.marked; ++i)
            EXPECT_EQ(cellMark(t, 5 + i / 6, 1 + 13 * (i % 6)), 0x11) << "entry " << i;
        EXPECT_EQ(listCursor(t), c.at);
        int row = 0, col = 0;
        t.machine().mouse().pointerCell(row, col);
        EXPECT_EQ((Cell{row, col}), c.at) << "the pointer follows the cursor";
    }
}

TEST(ListMarks, SpaceStillMarksWhenTheEntriesFoundCountPastAMultipleOf256) {
    // The directory pass meets all 142 files and the file pass 114 before the page fills:
    // 256 entries found, which an 8-bit count would take for none.
    TestMachine t;
    files(t, 142);
    ageAll(t);
    startList(t);
    t.press("space");
    EXPECT_EQ(cellMark(t, 5, 1), 0x11);
}

TEST(ListMarks, MarksSurviveAMenuLeftWithEsc) {
    TestMachine t;
    files(t, 2);
    ageAll(t);
    startList(t);
    t.press("space");
    for (const char* menu : {"v", "f", "h"}) {
        t.type(menu);
        t.press("esc");
    }
    EXPECT_EQ(cellMark(t, 5, 1), 0x11);
}

TEST(ListCursor, KeysAtTheEdgesOfThePage) {
    struct Case {
        int entries;
        std::vector<const char*> keys;
        Cell at;
    } cases[] = {
        {3, {"left"}, {5, 1}},
        {3, {"up"}, {5, 1}},
        {3, {"right", "right", "right"}, {5, 27}},  // stays on the last entry
        {8, {"down", "down"}, {6, 1}},              // row 7 is empty
        {8, {"right", "right", "down"}, {5, 27}},   // below it is empty
        {8, {"down", "right", "right"}, {6, 14}},
        {7, {"right", "right", "right", "right", "right", "right"}, {6, 1}},  // wraps to row 6
        {7, {"down", "left"}, {5, 66}},
        {114, {"end", "down"}, {23, 66}},  // row 24 is never entered
        {114, {"end"}, {23, 66}},
        {100, {"end"}, {21, 40}},
        {100, {"end", "home"}, {5, 1}},
        {1, {"end"}, {5, 1}},
        {8, {"right", "down", "pgdn"}, {6, 14}},  // PgDn that cannot page
        {112, {"end", "pgdn"}, {23, 40}},
        {120, {"end", "pgdn"}, {5, 1}},  // a fresh page
    };
    for (const Case& c : cases) {
        std::string trace = std::to_string(c.entries) + " entries:";
        for (const char* k : c.keys) trace += std::string(" ") + k;
        SCOPED_TRACE(trace);
        TestMachine t;
        files(t, c.entries);
        startList(t);
        for (const char* k : c.keys) t.press(k);
        EXPECT_EQ(listCursor(t), c.at);
        int painted = 0;
        for (int row = 5; row <= 23; ++row)
            for (int col = 1; col <= 66; col += 13) painted += t.attrAt(row, col) == colours().cursorColour;
        EXPECT_EQ(painted, 1) << "one cell carries the cursor";
    }
}

// Every pass of the list switches Num Lock off, so a keypad digit arrives as its cursor key
// even where the keyboard had Num Lock on; the main row's digit is no arrow.
TEST(ListCursor, KeypadDigitsActAsArrowsOnceTheListSwitchesNumLockOff) {
    TestMachine t;
    files(t, 3);
    t.machine().setBdaWord(bda::keyboardFlags, 0x0020);  // Num Lock on before the start
    startList(t);
    EXPECT_EQ(t.machine().biosDataArea()[bda::keyboardFlags] & 0x20, 0) << "every pass switches Num Lock off";
    t.press("6");
    EXPECT_EQ(listCursor(t), (Cell{5, 1})) << "a digit is no arrow";
    ASSERT_TRUE(t.machine().pushKeypadKey(key::keypadScan('6')));
    t.settle();
    EXPECT_EQ(listCursor(t), (Cell{5, 14})) << "keypad 6 is Right";
    ASSERT_TRUE(t.machine().pushKeypadKey(key::keypadScan('4')));
    t.settle();
    EXPECT_EQ(listCursor(t), (Cell{5, 1})) << "keypad 4 is Left";
}

TEST(ListMouse, ClicksMoveTheCursorMarkAndOpenTheEntry) {
    TestMachine t;
    files(t, 3);
    ageAll(t);
    fs::create_directory(t.root() / "DIR");
    startList(t);    // DIR, F000, F001, F002
    t.click(5, 30);  // inside the third cell
    EXPECT_EQ(listCursor(t), (Cell{5, 27}));
    EXPECT_EQ(openMenu(t), 0) << "a first click only moves the cursor";
    t.click(10, 30);  // an empty slot
    EXPECT_EQ(listCursor(t), (Cell{5, 27}));
    t.click(10, 30, 1);  // a right click there marks the file under the cursor
    EXPECT_EQ(cellMark(t, 5, 27), 0x11);
    t.click(5, 28);  // second click on the cursor cell: View menu
    EXPECT_EQ(openMenu(t), 1);
    t.press("esc");
    t.click(5, 2);
    t.click(5, 2);  // a directory: Dir menu
    EXPECT_EQ(openMenu(t), 6);
    t.press("esc");
    t.click(5, 2, 2);  // the middle button neither selects nor marks
    EXPECT_EQ(listCursor(t), (Cell{5, 1}));
}

TEST(ListMouse, ExchangedButtonsSelectWithTheRightAndMarkWithTheLeft) {
    TestMachine t;
    files(t, 3);
    ageAll(t);
    startList(t);
    t.press("Ctrl-B");
    t.click(5, 16, 1);  // physical right: selects
    EXPECT_EQ(listCursor(t), (Cell{5, 14}));
    EXPECT_EQ(cellMark(t, 5, 14), ' ');
    t.click(5, 30, 0);  // physical left: marks the file under the pointer
    EXPECT_EQ(cellMark(t, 5, 27), 0x11);
    EXPECT_EQ(listCursor(t), (Cell{5, 27}));
}

// The walk from the cursor to the next marked cell, with the cursor (copy and move) and
// without it (printing and deleting).
TEST(FindNextMarked, BothWalksFindTheMarksInOrderAndEndAtTheFirstEmptyCell) {
    for (int visible : {0, 1}) {
        SCOPED_TRACE(visible ? "visible walk" : "plain walk");
        TestMachine t;
        files(t, 8);
        ageAll(t);
        std::vector<std::string> found;
        Cell end{0, 0};
        uint8_t walkEnded = 0;
        runOnProgram(t, [&](Program& p) {
            fullRedraw(p);
            for (uint8_t col : {14, 53}) {  // F001 and F004
                gotoCell(p, 5, col);
                toggleMark(p);
            }
            placeListCursor(p);
            p.fileList.visibleWalk = uint8_t(visible);
            char second[13] = {};
            while (findNextMarked(p, second)) {
                found.push_back(second);
                EXPECT_STREQ(p.fileList.nameBuffer, second);
                toggleMark(p);  // the caller unmarks what it handled
            }
            walkEnded = p.fileList.walkEnded;
            end = {p.screen.cursorRow, p.screen.cursorCol};
        });
        EXPECT_EQ(found, (std::vector<std::string>{"F001.TXT", "F004.TXT"}));
        EXPECT_EQ(walkEnded, 1);
        // The plain walk stops on the first empty cell; the visible one on the last entry.
        EXPECT_EQ(end, (visible ? Cell{6, 14} : Cell{6, 27}));
        for (int col = 1; col <= 66; col += 13)
            EXPECT_NE(t.attrAt(5, col), colours().cursorColour) << "no cell stays painted";
    }
}

TEST(FindNextMarked, AFullPageWithoutMarksEndsOnRow24) {
    TestMachine t;
    files(t, 114);
    ageAll(t);
    Cell end{0, 0};
    runOnProgram(t, [&](Program& p) {
        fullRedraw(p);
        placeListCursor(p);
        p.fileList.visibleWalk = 0;
        EXPECT_FALSE(findNextMarked(p, nullptr));
        end = {p.screen.cursorRow, p.screen.cursorCol};
    });
    EXPECT_EQ(end, (Cell{24, 1}));
}

TEST(ListMarks, DeletedEntriesRefuseMarks) {
    TestMachine t;
    files(t, 2);
    ageAll(t);
    uint8_t after = 0;
    runOnProgram(t, [&](Program& p) {
        fullRedraw(p);
        biosWriteChar(p, 5, 1 + 12, mark::deleted);
        placeListCursor(p);
        toggleMark(p);
        after = charOfCell(biosCellAt(p, 5, 13));
    });
    EXPECT_EQ(after, mark::deleted);
}

}  // namespace
}  // namespace qm::test
