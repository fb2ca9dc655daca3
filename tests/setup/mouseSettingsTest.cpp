// The mouse scroll speed prompt (Ctrl-S), the button exchange (Ctrl-B) and line numbering
// (Ctrl-N and a click on its indicator), with their windows and pauses.
#include <gtest/gtest.h>

#include <string>

#include "support/frameRun.h"
#include "support/listRun.h"
#include "support/programOnMachine.h"
#include "support/testMachine.h"

namespace qm::test {
namespace {

// Byte offsets into the 198 bytes of quil5.dat.
constexpr int speedAt = 196, reversedAt = 194, lineNumbersAt = 195;

// Expects the list on the screen with no window open, and ends the program, so it has to be the
// last step on a machine. The resize keeps the fixed offsets within the string even when the size
// check has failed.
std::string quitAndRead(TestMachine& t) {
    t.press("Esc");
    t.press("y");
    EXPECT_TRUE(t.ended());
    std::string file = t.readFile("quil5.dat");
    EXPECT_EQ(file.size(), 198u);
    file.resize(198);
    return file;
}

// A message stays for 15 busy pauses.
uint64_t messagePause() { return 15 * busyPauseSpins(); }

// What stood on a row of the screen during the message pause (the first busy pause).
struct PauseWatch {
    // The window is gone again by the time press() returns, so its row has to be read from inside
    // the pause. Create the watch before the key is pressed. The hook holds a pointer to this
    // object, which therefore must not be copied or moved.
    explicit PauseWatch(TestMachine& machine, int watchedRow) : t(machine), row(watchedRow) {
        t.duringSpins([this, busyPause = busyPauseSpins()](uint32_t iterations) {
            // Spins of another length are passed over, and once a row is stored the later pauses
            // of the same message leave it alone.
            if (iterations == busyPause && seen.empty()) seen = t.rowText(row);
        });
    }
    // Takes the hook off the machine, which lives longer than the watch and would otherwise call
    // into a destroyed object.
    ~PauseWatch() { t.duringSpins({}); }
    TestMachine& t;
    int row;
    // Stays empty if no busy pause came; the substr calls in the tests then throw and the test
    // fails.
    std::string seen;
};

// Numbers above 100 are cut to 100, and a line that is not a number beeps and leaves the prompt
// open: "7x" gives the one beep, then 30 is stored. Esc and an empty line leave the 75 shown in
// the window.
TEST(MouseSpeed, PromptWindowAndTheStoredSpeed) {
    struct Case {
        const char* name;
        const char* typed;
        uint8_t speed;
        uint64_t beeps;
    } cases[] = {
        {"150 gives 100", "150\r", 100, 0},
        {"0 gives 0", "0\r", 0, 0},
        {"42", "42\r", 42, 0},
        {"Esc keeps", "12\x1b", 75, 0},
        {"an empty line keeps", "\r", 75, 0},
        {"7x beeps and asks again", "7x\r30\r", 30, 1},
        {"three characters at the most", "1000\r", 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        startList(t);
        t.press("Ctrl-S");
        EXPECT_EQ(textAt(t, 11, 25, 32), "Enter mouse scroll speed (0-100)");
        EXPECT_EQ(textAt(t, 14, 25, 11), "Set at:  75");
        EXPECT_EQ(t.charAt(10, 20), 0xC9);
        EXPECT_EQ(t.charAt(15, 60), 0xBC);
        EXPECT_EQ(t.attrAt(12, 40), colours().normalColour);
        int row = 0, col = 0;
        t.cursor(row, col);
        EXPECT_EQ(row, 12);
        EXPECT_EQ(col, 33);
        // Taken after the prompt is open, so that only beeps caused by the typed line are counted.
        uint64_t before = t.beeps();
        t.type(c.typed);
        EXPECT_EQ(t.beeps() - before, c.beeps);
        // The prompt has to be closed here, or the Esc of quitAndRead would go to it and not to
        // the list.
        EXPECT_NE(textAt(t, 11, 25, 32), "Enter mouse scroll speed (0-100)");
        EXPECT_EQ(uint8_t(quitAndRead(t)[speedAt]), c.speed);
    }
}

TEST(MouseSpeed, ARefusedLineIsReadAgainInAnEmptyField) {
    TestMachine t;
    startList(t);
    t.press("Ctrl-S");
    t.type("7x\r");
    EXPECT_EQ(textAt(t, 11, 25, 32), "Enter mouse scroll speed (0-100)");
    // Had the 7 stayed in the field, the 5 typed next would make 75 instead of 5.
    EXPECT_EQ(textAt(t, 12, 33, 3), "   ");
    t.type("5\r");
    EXPECT_EQ(uint8_t(quitAndRead(t)[speedAt]), 5);
}

TEST(ButtonExchange, CtrlBTwiceShowsBothMessagesAndLeavesTheButtonsAsTheyWere) {
    TestMachine t;
    t.writeFile("A.TXT", "a");
    startList(t);
    // Both steps are compared with this one picture, so what the first step does to the list has
    // to be undone before the second.
    std::string before = screenCells(t);
    struct Step {
        const char* message;
    } steps[] = {
        {" MOUSE BUTTONS REVERSE   "},
        {"MOUSE BUTTONS SET NORMAL "},
    };
    for (const Step& s : steps) {
        PauseWatch watch(t, 12);
        uint64_t spins = t.spinIterations();
        t.press("Ctrl-B");
        EXPECT_EQ(watch.seen.substr(25, 2), "\xba ");
        EXPECT_EQ(watch.seen.substr(27, 25), s.message);
        // A lower bound, which leaves room for other waits during the key press.
        EXPECT_GE(t.spinIterations() - spins, messagePause());
        EXPECT_EQ(screenCells(t), before);  // the window is gone again
        // Only the first message begins with a blank, so this picks the step after which the
        // buttons are exchanged.
        if (s.message[0] == ' ') {
            // Reversed: the physical left button marks, the right one selects.
            uint8_t unmarked = cellMark(t, 5, 1);  // FEh: written today
            t.click(5, 3, 0);
            EXPECT_EQ(cellMark(t, 5, 1), 0x1B);
            // The second click takes the mark off again, which also restores the list for the
            // comparison in the next step.
            t.click(5, 3, 0);
            EXPECT_EQ(cellMark(t, 5, 1), unmarked);
        }
    }
    EXPECT_EQ(quitAndRead(t)[reversedAt], 0);
}

TEST(ButtonExchange, OnceIsSavedAsReversed) {
    TestMachine t;
    startList(t);
    t.press("Ctrl-B");
    EXPECT_EQ(quitAndRead(t)[reversedAt], 1);
}

// Ctrl-N or a click on the "#" of the status line.
TEST(LineNumberToggle, IndicatorBeepAndMessage) {
    struct Case {
        const char* name;
        bool soundOff;
        bool click;
    } cases[] = {
        {"Ctrl-N", false, false},
        {"Ctrl-N with sound off", true, false},
        {"a click on column 76", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        startList(t);
        // Sound has to be off before the beeps are counted, so that the count covers the toggle
        // alone.
        if (c.soundOff) t.press("Alt-S");
        const char* messages[] = {"Line numbering on: ", "Line numbering off:"};
        for (int i = 0; i < 2; ++i) {
            PauseWatch watch(t, 21);
            uint64_t beeps = t.beeps();
            if (c.click) t.click(24, 76);
            else t.press("Ctrl-N");
            EXPECT_EQ(t.beeps() - beeps, c.soundOff ? 0u : 1u);
            EXPECT_EQ(watch.seen.substr(40, 3), "\xba  ");
            EXPECT_EQ(watch.seen.substr(43, 19), messages[i]);
            EXPECT_EQ(t.charAt(24, 76), '#');
            // The indicator is in the cursor colour while numbering is on and in the mark colour
            // while it is off.
            EXPECT_EQ(t.attrAt(24, 76), i == 0 ? colours().cursorColour : colours().markColour);
            EXPECT_EQ(t.charAt(21, 40), ' ');  // the window is gone again
        }
        // The two toggles above end with numbering off, so a third is needed for the file to hold
        // a 1.
        t.press("Ctrl-N");
        EXPECT_EQ(quitAndRead(t)[lineNumbersAt], 1);
    }
}

}  // namespace
}  // namespace qm::test
