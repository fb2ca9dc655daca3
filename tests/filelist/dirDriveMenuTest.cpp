// The Dir menu (enter the directory under the cursor, or a typed path) and the Drive menu
// (letters, highlight, scrolling beyond 17 drives, mouse columns, a drive DOS refuses).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/bios/keyCodes.h"
#include "support/listRun.h"
#include "support/machineProbe.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The directory the path bar shows, from column 29 ("C:\WORK").
std::string shownPath(const TestMachine& t) {
    std::string row = t.rowText(0).substr(29);
    size_t end = row.find_first_of(std::string(" \xcd\xbb", 3));
    return row.substr(0, end);
}

TestMachine* makeTree(TestMachineOptions o = {}) {
    auto* t = new TestMachine(o);
    for (const char* dir : {"SUB", "WORK/SUB", "A", "LONGNAME/DEEPERDR/DEEPEST"})
        fs::create_directories(t->root() / dir);
    t->writeFile("WORK/NOTES.TXT", "n");
    t->writeFile("FILE.TXT", "f");
    return t;
}

struct DirCase {
    const char* start;
    std::vector<const char*> keys;  // key names; text in quotes is typed
    const char* endPath;
    bool promptSeen;
};

void run(TestMachine& t, const std::vector<const char*>& keys, bool& promptSeen) {
    for (const char* k : keys) {
        std::string key = k;
        if (key.size() > 1 && key.front() == '"') t.type(key.substr(1, key.size() - 2));
        else t.press(key);
        if (textAt(t, 21, 1, 18) == "  Enter new path: ") promptSeen = true;
    }
}

TEST(DirMenu, EnteringAndTypingPaths) {
    const DirCase cases[] = {
        // D on a directory enters it; on a file it asks.
        {"", {"\"d\"", "\"d\""}, "C:\\A", false},
        {"", {"End", "\"d\"", "\"d\"", "\"\\SUB\"", "Enter"}, "C:\\SUB", true},
        {"\\WORK", {"Right", "Right", "Right", "\"d\"", "\"d\"", "\"SUB\"", "Enter"}, "C:\\SUB", true},
        {"\\WORK", {"Right", "Right", "Right", "\"dd\\\"", "Enter"}, "C:\\", true},
        {"\\WORK", {"Right", "Right", "Right", "\"dd\\SUB\\\"", "Enter"}, "C:\\SUB", true},
        // ". ROOT" and "..".
        {"\\A", {"\"dd\""}, "C:\\", false},
        {"\\A", {"Right", "\"dd\""}, "C:\\", false},
        {"\\LONGNAME\\DEEPERDR\\DEEPEST", {"Right", "\"dd\""}, "C:\\LONGNAME\\DEEPERDR", false},
        // Enter on a directory opens the Dir menu.
        {"", {"Enter", "\"d\""}, "C:\\A", false},
        // Esc first, Esc later, nothing typed, a path that does not exist.
        {"\\WORK", {"Right", "Right", "Right", "\"dd\"", "Esc"}, "C:\\WORK", true},
        {"\\WORK", {"Right", "Right", "Right", "\"ddSU\"", "Esc"}, "C:\\WORK", true},
        {"\\WORK", {"Right", "Right", "Right", "\"dd\"", "Enter"}, "C:\\WORK", true},
        {"\\WORK", {"Right", "Right", "Right", "\"ddNOSUCH\"", "Enter"}, "C:\\WORK", true},
        {"\\WORK", {"Right", "Right", "Right", "\"ddC:\\SUB\"", "Enter"}, "C:\\WORK", true},
        // Esc in the menu itself changes nothing.
        {"", {"\"d\"", "Esc"}, "C:\\", false},
    };
    for (const DirCase& c : cases) {
        std::string trace = std::string("from ") + (c.start[0] ? c.start : "\\") + ":";
        for (const char* k : c.keys) trace += std::string(" ") + k;
        SCOPED_TRACE(trace);
        TestMachineOptions o;
        o.startDir = c.start;
        std::unique_ptr<TestMachine> t(makeTree(o));
        startList(*t);
        bool promptSeen = false;
        run(*t, c.keys, promptSeen);
        EXPECT_EQ(shownPath(*t), c.endPath);
        EXPECT_EQ(promptSeen, c.promptSeen);
        EXPECT_EQ(openMenu(*t), 0) << "the menu has closed";
        EXPECT_EQ(textAt(*t, 21, 1, 18) == "  Enter new path: ", false) << "and the prompt";
    }
}

TEST(DirMenu, FailuresBeep) {
    struct Case {
        std::vector<const char*> keys;
    } cases[] = {
        {{"\"ddNOSUCH\"", "Enter"}},
        {{"\"dd\"", "Enter"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TestMachine> t(makeTree());
        t->writeFile("A/X.TXT", "x");
        startList(*t);
        t->press("End");  // FILE.TXT
        uint64_t before = t->beeps();
        bool seen = false;
        run(*t, c.keys, seen);
        EXPECT_GT(t->beeps(), before);
        EXPECT_EQ(shownPath(*t), "C:\\");
    }
}

TEST(DirMenu, EscInThePromptDropsTheKeysTypedAfterIt) {
    std::unique_ptr<TestMachine> t(makeTree());
    startList(*t);
    t->press("End");  // FILE.TXT: the prompt
    t->type("dd");
    t->pushKeys({0x1F53, 0x011B, 0x2D78});  // "S", Esc and "x" typed ahead
    EXPECT_EQ(openMenu(*t), 0) << "the x does not open the Drive menu";
    EXPECT_EQ(shownPath(*t), "C:\\");
}

// A paste far longer than the ring: the prompt takes it up to its 70 characters and drops the
// rest without a sound; Esc then leaves it.
TEST(DirMenu, APasteOfAThousandCharactersFillsThePrompt) {
    std::unique_ptr<TestMachine> t(makeTree());
    startList(*t);
    t->press("End");  // FILE.TXT: the prompt
    t->type("dd");
    ASSERT_EQ(textAt(*t, 21, 1, 18), "  Enter new path: ");
    std::string text;
    for (int i = 0; i < 1000; ++i) text += char('A' + i % 26);
    for (char c : text) t->machine().pasteKey(*biosKeyFromChar(uint8_t(c)));
    t->settle();
    EXPECT_EQ(MachineProbe::pastePending(t->machine()), 0u);
    EXPECT_EQ(textAt(*t, 22, 1, 70), text.substr(0, 70));
    EXPECT_EQ(textAt(*t, 21, 1, 18), "  Enter new path: ") << "the prompt is still open";
    int row = 0, col = 0;
    t->cursor(row, col);
    EXPECT_EQ(col, 71);
    t->press("Esc");
    EXPECT_EQ(openMenu(*t), 0);
    EXPECT_EQ(shownPath(*t), "C:\\");
}

TestMachineOptions drives(char last, char start = 'C') {
    TestMachineOptions o;
    o.drives.clear();
    for (char d = 'A'; d <= last; ++d) o.drives.push_back(d);
    o.startDrive = start;
    return o;
}

// The highlighted letter row of the drive menu, or -1.
int highlightedRow(const TestMachine& t) {
    for (int row = 7; row <= 23; ++row)
        if (rowPainted(t, row, 33, 54, colours().hiliteColour)) return row;
    return -1;
}

TEST(DriveMenu, FiveDrives) {
    TestMachine t(drives('E'));
    t.writeFile("ON_C.TXT", "c");
    t.writeFile("ON_E.TXT", "e", 'E');
    startList(t);
    t.type("x");
    ASSERT_EQ(openMenu(t), 5);
    EXPECT_EQ(t.charAt(12, 32), 0xC8) << "rows 4 to 12";
    EXPECT_EQ(t.charAt(12, 55), 0xBC);
    EXPECT_EQ(textAt(t, 5, 33, 21), "Enter letter of Drive");
    EXPECT_EQ(textAt(t, 6, 33, 22), "[~\x19~] [~\x18~]  [~Enter~]");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(textAt(t, 7 + i, 43, 2), std::string(1, char('A' + i)) + ":");
    EXPECT_EQ(highlightedRow(t), 7);
    t.press("up");
    EXPECT_EQ(highlightedRow(t), 11) << "Up from A: highlights E:";
    t.press("down");
    EXPECT_EQ(highlightedRow(t), 7) << "Down from E: highlights A:";
    t.press("up");
    t.press("enter");
    EXPECT_EQ(openMenu(t), 0);
    EXPECT_EQ(shownPath(t), "E:\\");
    EXPECT_EQ(cellName(t, 5, 1), "ON_E.TXT");
}

TEST(DriveMenu, TwentySixDrivesScroll) {
    TestMachine t(drives('Z'));
    startList(t);
    t.type("x");
    ASSERT_EQ(openMenu(t), 5);
    EXPECT_EQ(t.charAt(24, 32), 0xC8) << "the window ends on row 24";
    EXPECT_EQ(textAt(t, 23, 43, 2), "Q:");
    t.press("up");
    EXPECT_EQ(textAt(t, 7, 43, 2), "J:");
    EXPECT_EQ(textAt(t, 23, 43, 2), "Z:");
    EXPECT_EQ(highlightedRow(t), 23);
    t.press("down");  // from Z: back to A: to Q:
    EXPECT_EQ(textAt(t, 7, 43, 2), "A:");
    EXPECT_EQ(highlightedRow(t), 7);
    for (int i = 0; i < 17; ++i) t.press("down");  // R: comes in at the foot
    EXPECT_EQ(textAt(t, 7, 43, 2), "B:");
    EXPECT_EQ(textAt(t, 23, 43, 2), "R:");
    EXPECT_EQ(highlightedRow(t), 23);
    for (int i = 0; i < 17; ++i) t.press("up");  // A: comes back at the top
    EXPECT_EQ(textAt(t, 7, 43, 2), "A:");
    EXPECT_EQ(highlightedRow(t), 7);
    t.press("up");
    t.press("enter");
    EXPECT_EQ(shownPath(t), "Z:\\");
}

TEST(DriveMenu, LettersEscAndNeighbours) {
    struct Case {
        std::vector<const char*> keys;
        const char* path;
        int menu;
    } cases[] = {
        {{"\"e\""}, "E:\\", 0}, {{"\"a\""}, "A:\\", 0}, {{"\"q\""}, "C:\\", 0},  // beyond the last drive
        {{"Esc"}, "C:\\", 0},   {{"Left"}, "C:\\", 4},  {{"Right"}, "C:\\", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front());
        TestMachine t(drives('E'));
        startList(t);
        t.type("x");
        uint64_t spins = t.spinIterations();
        bool seen = false;
        run(t, c.keys, seen);
        EXPECT_EQ(shownPath(t), c.path);
        EXPECT_EQ(openMenu(t), c.menu);
        if (std::string(c.keys.front()) == "\"q\"") {
            EXPECT_GE(t.spinIterations() - spins, 100 * busyPauseSpins()) << "the error stays a while";
        }
    }
}

TEST(DriveMenu, MouseColumns) {
    struct Case {
        int col;
        const char* path;
        int menu;
    } cases[] = {
        {50, "A:\\", 0},  // Enter on the highlighted A:
        {32, "C:\\", 4},  // left frame: Redirect
        {55, "C:\\", 6},  // right frame: Dir
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col);
        TestMachine t(drives('E'));
        t.writeFile("ON_A.TXT", "a", 'A');  // a held button on it would open the View menu
        startList(t);
        t.type("x");
        t.click(6, c.col);
        EXPECT_EQ(shownPath(t), c.path);
        EXPECT_EQ(openMenu(t), c.menu);
    }
    TestMachine t(drives('E'));
    startList(t);
    t.type("x");
    t.click(6, 40, 1);  // the right button leaves without a change
    EXPECT_EQ(openMenu(t), 0);
    EXPECT_EQ(shownPath(t), "C:\\");
}

TEST(DriveMenu, HeldLeftButtonRepeatsDownAndUp) {
    // Five drives A: to E: on rows 7 to 11; A: is highlighted when the menu opens. Each repeat
    // waits one scroll pause first.
    struct Case {
        int col;
        unsigned repeats;
        int row;
    } cases[] = {
        {33, 1, 8},  {37, 3, 10}, {35, 7, 9},   // Down, wrapping from E: to A:
        {39, 1, 11}, {43, 4, 8},  {41, 6, 11},  // Up, wrapping from A: to E:
        {38, 3, 7},  {44, 3, 7},                // the gaps do nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << ", " << c.repeats << " repeats");
        TestMachine t(drives('E'));
        startList(t);
        t.type("x");
        t.mouseMoveCell(6, c.col);
        uint64_t spins = t.spinIterations();
        t.holdButton(0, c.repeats);
        EXPECT_EQ(highlightedRow(t), c.row);
        EXPECT_EQ(t.spinIterations() - spins, c.repeats * scrollPauseSpins());
        EXPECT_EQ(openMenu(t), 5) << "the menu stays open once the button is let go";
        t.press("enter");
        EXPECT_EQ(shownPath(t), std::string(1, char('A' + c.row - 7)) + ":\\");
    }
}

TEST(DriveMenu, HeldButtonScrollsTheLetters) {
    TestMachine t(drives('Z'));
    startList(t);
    t.type("x");
    t.mouseMoveCell(6, 34);
    t.holdButton(0, 17);  // A: to R:, which comes in at the foot
    EXPECT_EQ(textAt(t, 7, 43, 2), "B:");
    EXPECT_EQ(textAt(t, 23, 43, 2), "R:");
    EXPECT_EQ(highlightedRow(t), 23);
    t.mouseMoveCell(6, 40);
    t.holdButton(0, 18);  // back up past A: to Z:
    EXPECT_EQ(textAt(t, 23, 43, 2), "Z:");
    EXPECT_EQ(highlightedRow(t), 23);
}

}  // namespace
}  // namespace qm::test
