// Keys taken from the ring, the beep, the counted pauses and the keyboard flags.
#include <gtest/gtest.h>

#include <vector>

#include "machine/bios/keyCodes.h"
#include "machine/machine.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "support/keyNames.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

// Runs the key, beep, pause and keyboard flag routines as small programs on a test machine and
// checks what they leave behind. Apart from the plain upcase checks, a test gives runOnProgram a
// lambda and gets its results back through captured locals or the machine's own state. Typed keys
// and clicks are sent after the program has started and is waiting for them. Sound and pauses are
// measured in counted loop iterations, so the expected lengths are exact.
TEST(TakeKey, OnlyTheFirstOfSeveralTypedKeysCounts) {
    TestMachine t;
    std::vector<uint16_t> taken;
    runOnProgram(t, [&](Program& p) {
        uint16_t key = 0;
        while (!takeKey(p, key)) waitForInput(p);
        taken.push_back(key);
        uint16_t more = 0;
        // A key still in the ring would be added here and make the size 2 instead of 1.
        if (peekKey(p, more)) taken.push_back(more);
    });
    t.type("abc");
    ASSERT_TRUE(t.ended());
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], *biosKeyFromName("a"));
}

TEST(WaitKeyOrClick, ReturnsTheKeyOrNothingAfterAButton) {
    TestMachine t;
    std::vector<uint16_t> got;
    runOnProgram(t, [&](Program& p) {
        mouseReset(p);
        got.push_back(waitKeyOrClick(p));
        mouseWaitRelease(p);
        got.push_back(waitKeyOrClick(p));
    });
    t.press("F2");
    // F2 ends only the first wait. The program now stands in the second one, which the button has
    // to end.
    EXPECT_FALSE(t.ended());
    t.mouseDown(0);
    t.mouseUp(0);
    ASSERT_TRUE(t.ended());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], key::f(2));
    EXPECT_EQ(got[1], 0);
}

TEST(Upcase, OnlyLettersAToZ) {
    EXPECT_EQ(upcase('a'), 'A');
    EXPECT_EQ(upcase('z'), 'Z');
    EXPECT_EQ(upcase('A'), 'A');
    // '{' and '`' are the direct neighbours of 'z' and 'a', so a range one too wide on either side
    // shows.
    EXPECT_EQ(upcase('{'), '{');
    EXPECT_EQ(upcase('`'), '`');
    EXPECT_EQ(upcase(0x82), 0x82);
}

TEST(Beep, SoundsOnceAndNotAtAllWhenSoundIsOff) {
    for (uint8_t soundOff : {0, 1}) {
        TestMachine t;
        runOnProgram(t, [soundOff](Program& p) {
            p.settings.soundOff = soundOff;
            beep(p);
            beep(p);
        });
        ASSERT_TRUE(t.ended());
        EXPECT_EQ(t.beeps(), soundOff ? 0u : 2u);
        // 100 square-wave periods a beep, their halves from 500 loops down to 302.
        EXPECT_EQ(t.spinIterations(), soundOff ? 0u : 2u * 80200u);
        // The speaker data bit is left clear, the gate set.
        EXPECT_EQ(t.machine().in(0x61) & 0x02, 0);
    }
}

TEST(Pauses, BusyAndScrollPauseLengths) {
    struct Case {
        uint8_t speed;
        uint64_t iterations;
    } cases[] = {
        {100, 0},       {0, 101 * 2000}, {75, 26 * 2000},
        {99, 2 * 2000}, {101, 0},        {255, 0},  // a data file's value above 100: no pause, never a huge one
    };
    for (const Case& c : cases) {
        TestMachine t;
        runOnProgram(t, [&c](Program& p) {
            p.settings.mouseScrollSpeed = c.speed;
            scrollPause(p);
        });
        EXPECT_EQ(t.spinIterations(), c.iterations) << "speed " << int(c.speed);
    }
    TestMachine t;
    runOnProgram(t, [](Program& p) { busyPause(p, 5); });
    EXPECT_EQ(t.spinIterations(), 5u * 60000);
}

TEST(KeyboardFlags, NumLockOffAndTheSavedWordComesBack) {
    TestMachine t;
    uint16_t afterNumLock = 0, saved = 0;
    t.machine().setBdaWord(bda::keyboardFlags, 0x0260);  // Num Lock and Caps Lock on
    runOnProgram(t, [&](Program& p) {
        saveKeyboardFlags(p);
        saved = p.cmd.savedKeyboardFlags;
        numLockOff(p);
        afterNumLock = p.m.bdaWord(bda::keyboardFlags);
        // With the word zeroed, only a restore of the whole saved word brings back 0260h.
        p.m.setBdaWord(bda::keyboardFlags, 0);
        restoreKeyboardFlags(p);
    });
    EXPECT_EQ(saved, 0x0260);
    EXPECT_EQ(afterNumLock, 0x0240);
    EXPECT_EQ(t.machine().bdaWord(bda::keyboardFlags), 0x0260);
}

}  // namespace
}  // namespace qm::test
