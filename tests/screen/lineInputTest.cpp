// Line input: the buffer layout, the capacity, Esc, Backspace and Left arrow, ignored keys.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "machine/bios/keyCodes.h"
#include "screen/keyboard.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

// Checks lineInput through its buffer, its result and the screen it leaves. The caller puts the
// capacity in byte 0; lineInput puts the length, or FFh after Esc, in byte 1 and the text from
// byte 2 on, closed by a carriage return and a zero. startLineInput brings the program to its
// first wait, the test then sends keys, and Enter or Esc lets the program copy result and column
// into the LineInputRun. Those fields mean something only once the program has ended.
struct LineInputRun {
    std::array<uint8_t, 80> buffer{};
    uint8_t result = 0;
    uint8_t col = 0;
};

// Starts a line input of `capacity` at row 10, column 20 in attribute 1Eh; the program waits
// for the first key when this returns.
void startLineInput(TestMachine& t, LineInputRun& run, uint8_t capacity) {
    // The filler is neither a carriage return nor zero, so the end marks the tests compare must
    // have been written by lineInput.
    run.buffer.fill(0xEE);
    run.buffer[0] = capacity;
    // The program goes on using run after this function has returned, so the caller's object must
    // stay alive until the input ends.
    runOnProgram(t, [&run](Program& p) {
        p.screen.textAttr = 0x1E;
        gotoCell(p, 10, 20);
        showCursor(p);
        lineInput(p, run.buffer.data());
        hideCursor(p);
        run.result = p.input.lineInputResult;
        run.col = p.screen.cursorCol;
    });
}

std::string text(const LineInputRun& run, int n) {
    // Skips the capacity and length bytes. n counts the end marks too: 5 for three characters, the
    // carriage return and the zero.
    return std::string(reinterpret_cast<const char*>(run.buffer.data()) + 2, size_t(n));
}

TEST(LineInput, FullBufferIgnoresFurtherCharactersAndEnterEndsTheText) {
    TestMachine t;
    LineInputRun run;
    startLineInput(t, run, 3);
    EXPECT_FALSE(t.ended());
    t.type("1234");
    t.press("Enter");
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(run.buffer[1], 3);
    EXPECT_EQ(run.result, 3);
    // The capacity counts characters only: with 3, the end marks land in bytes 5 and 6, so a full
    // buffer takes capacity + 4 bytes. The explicit length keeps the zero in the expected string.
    EXPECT_EQ(text(run, 5), std::string("123\r\0", 5));
    EXPECT_EQ(t.rowText(10).substr(20, 4), "123 ");
    EXPECT_EQ(t.attrAt(10, 22), 0x1E);
    EXPECT_EQ(t.beeps(), 0u);
}

TEST(LineInput, EscGivesFFhAndKeepsTheTypedText) {
    TestMachine t;
    LineInputRun run;
    startLineInput(t, run, 3);
    t.type("42");
    t.press("Esc");
    ASSERT_TRUE(t.ended());
    // FFh takes the place of the length, so after Esc only the carriage return tells where the
    // text ends.
    EXPECT_EQ(run.buffer[1], 0xFF);
    EXPECT_EQ(run.result, 0xFF);
    EXPECT_EQ(text(run, 4), std::string("42\r\0", 4));
}

TEST(LineInput, BackspaceAndLeftArrowRubOutTheLastCharacter) {
    TestMachine t;
    LineInputRun run;
    startLineInput(t, run, 10);
    t.type("abc");
    t.press("Backspace");
    t.press("Left");
    EXPECT_EQ(t.rowText(10).substr(20, 4), "a   ");
    int row = 0, col = 0;
    t.cursor(row, col);
    EXPECT_EQ(row, 10);
    EXPECT_EQ(col, 21) << "the screen cursor stands where the next character goes";
    t.type("xy");
    t.press("Enter");
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(run.result, 3);
    EXPECT_EQ(text(run, 5), std::string("axy\r\0", 5));
    EXPECT_EQ(t.rowText(10).substr(20, 4), "axy ");
    EXPECT_EQ(run.col, 23);
}

TEST(LineInput, BackspaceAtTheStartDoesNothing) {
    TestMachine t;
    LineInputRun run;
    startLineInput(t, run, 5);
    t.press("Backspace");
    t.press("Left");
    t.type("z");
    t.press("Enter");
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(t.charAt(10, 19), ' ');
    // The z in the first column, with a length of 1, shows that neither key moved the start or the
    // count.
    EXPECT_EQ(t.charAt(10, 20), 'z');
}

TEST(LineInput, ControlAndExtendedKeysAreIgnoredUpperHalfIsTaken) {
    TestMachine t;
    LineInputRun run;
    startLineInput(t, run, 10);
    for (const char* name : {"Tab", "Ctrl-A", "Ctrl-P", "F1", "Shift-F3", "Right", "Up", "Home", "Del", "Alt-C"})
        t.press(name);
    t.pushKey(key::word(0, 0x82));     // é typed on the keypad
    t.pushKey(key::word(0x2C, 0x1A));  // Ctrl-Z is a character here
    t.pushKey(key::word(0x2B, 0x1C));  // so is Ctrl-backslash
    t.press("Enter");
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(run.result, 3);
    EXPECT_EQ(run.buffer[2], 0x82);
    EXPECT_EQ(run.buffer[3], 0x1A);
    EXPECT_EQ(run.buffer[4], 0x1C);
    EXPECT_EQ(run.buffer[5], 0x0D);
    EXPECT_EQ(t.charAt(10, 20), 0x82);
}

TEST(LineInput, TakesEveryKeyTypedAhead) {
    TestMachine t;
    // These are 15 keys, as many as a standard PC keyboard ring of 16 words holds. X and the
    // Backspace cancel out, which leaves 8 + 4 = 12 characters.
    LineInputRun run;
    startLineInput(t, run, 70);
    // All in the keyboard ring before the first is read, a Backspace among them.
    for (char c : std::string("C:\\TOOLSX\bQUIL\r"))
        ASSERT_TRUE(t.machine().pushKey(*biosKeyFromChar(uint8_t(c))));
    t.settle();
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(run.result, 12);
    EXPECT_EQ(text(run, 14), std::string("C:\\TOOLSQUIL\r\0", 14));
}

}  // namespace
}  // namespace qm::test
