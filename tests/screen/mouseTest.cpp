// The mouse: logical buttons with the optional exchange, the middle button, press counts,
// waiting for the release, pointer areas and the pixel/cell conversions.
#include <gtest/gtest.h>

#include "machine/machine.h"
#include "screen/input.h"
#include "screen/mouse.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

// Checks the mouse routines by moving and clicking a simulated mouse while a small program polls
// it. The routines keep their state in p.mouse, which later calls overwrite, so a probe copies the
// three button values into a Buttons at the moment that matters. The programs call mouseReset
// before they use the buttons or the pointer; the conversion test needs no mouse and sets the
// pointer fields itself. Pointer limits and positions are in pixels, 8 to a cell, while the tests
// move and read the pointer in cells.
struct Buttons {
    // No test expects 9, so a value the program never stored shows up as a failure.
    uint16_t left = 9, right = 9, any = 9;
};

Buttons buttonsOf(const Program& p) { return {p.mouse.leftDown, p.mouse.rightDown, p.mouse.anyDown}; }

// Polls until a button is held, records the logical state, then waits for the release.
void startButtonProbe(TestMachine& t, uint8_t reversed, Buttons& held, Buttons& released) {
    runOnProgram(t, [&, reversed](Program& p) {
        p.settings.mouseReversed = reversed;
        mouseReset(p);
        // Polls once before the first check, so anyDown is fresh, and again after each wait.
        for (mousePoll(p); !p.mouse.anyDown; mousePoll(p)) waitForInput(p);
        // Has to be copied before mouseWaitRelease, after which the three values are zero.
        held = buttonsOf(p);
        mouseWaitRelease(p);
        released = buttonsOf(p);
    });
}

TEST(MouseButtons, LogicalValuesWithAndWithoutExchange) {
    struct Case {
        int physical;
        uint8_t reversed;
        uint16_t left, right;
    } cases[] = {
        {0, 0, 1, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}, {0, 1, 0, 1}, {1, 1, 1, 0}, {2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.physical << " reversed " << int(c.reversed));
        TestMachine t;
        Buttons held, released;
        startButtonProbe(t, c.reversed, held, released);
        t.mouseDown(c.physical);
        EXPECT_FALSE(t.ended()) << "still waiting for the release";
        t.mouseUp(c.physical);
        ASSERT_TRUE(t.ended());
        EXPECT_EQ(held.left, c.left);
        EXPECT_EQ(held.right, c.right);
        EXPECT_EQ(held.any, c.left + c.right);
        EXPECT_EQ(released.left, 0);
        EXPECT_EQ(released.right, 0);
        EXPECT_EQ(released.any, 0);
    }
}

TEST(MousePresses, CountedPressesSetOneEach) {
    for (uint8_t reversed : {0, 1}) {
        TestMachine t;
        Buttons seen;
        runOnProgram(t, [&, reversed](Program& p) {
            p.settings.mouseReversed = reversed;
            mouseReset(p);
            // Same loop as in the probe, but on press counts: there is no wait for a release, and
            // one click reads as 1.
            for (mousePresses(p); !p.mouse.anyDown; mousePresses(p)) waitForInput(p);
            seen = buttonsOf(p);
        });
        t.click(10, 10, 1);  // physical right
        ASSERT_TRUE(t.ended());
        EXPECT_EQ(seen.left, reversed ? 1 : 0);
        EXPECT_EQ(seen.right, reversed ? 0 : 1);
        EXPECT_EQ(seen.any, 1);
    }
}

TEST(MouseArea, SetAreaPutsThePointerOneCellRightOfTheTopLeft) {
    TestMachine t;
    runOnProgram(t, [](Program& p) {
        mouseReset(p);
        // In cells this is columns 448 / 8 = 56 to 632 / 8 = 79 and rows 7 to 9. The pointer
        // therefore starts at column 57, and a move to row 20, column 10 ends at row 9, column 56.
        p.mouse.limitLeft = 448;
        p.mouse.limitRight = 632;
        p.mouse.limitTop = 56;
        p.mouse.limitBottom = 72;
        mouseSetArea(p);
    });
    int row = 0, col = 0;
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 57);
    EXPECT_TRUE(t.machine().mouse().pointerShown());
    t.mouseMoveCell(20, 10);  // clamped into the area
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(col, 56);
}

TEST(MouseArea, ListAreaIsColumns1To78Rows3To24) {
    TestMachine t;
    runOnProgram(t, [](Program& p) {
        mouseReset(p);
        mouseListArea(p);
    });
    int row = 0, col = 0;
    t.machine().mouse().pointerCell(row, col);
    // The start is row 5 at the left edge, not one cell right of the top left corner as
    // mouseSetArea leaves it.
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 1);
    t.mouseMoveCell(0, 0);
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 1);
    t.mouseMoveCell(24, 79);
    t.machine().mouse().pointerCell(row, col);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(col, 78);
}

TEST(MouseWithoutDriver, EveryCallReturnsAtOnce) {
    TestMachineOptions o;
    o.mouse = false;
    TestMachine t(o);
    // Starts at 9 so that the 0 checked below must come from mouseReset.
    uint16_t present = 9;
    runOnProgram(t, [&](Program& p) {
        mouseReset(p);
        present = p.mouse.mousePresent;
        mouseDefinePointer(p);
        mouseShow(p);
        mouseListArea(p);
        mouseWaitRelease(p);
        mousePoll(p);
    });
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(present, 0);
}

TEST(PointerConversions, PixelsToCellsAndBack) {
    struct Case {
        uint16_t x, y;
        uint8_t row, col;
    } cases[] = {
        {0, 0, 0, 1},       {8, 8, 0, 1},     {16, 16, 2, 2}, {9, 9, 2, 2},
        {624, 192, 24, 78}, {632, 40, 5, 79}, {15, 15, 2, 2},
    };
    TestMachine t;
    runOnProgram(t, [&](Program& p) {
        for (const Case& c : cases) {
            p.mouse.pointerX = c.x;
            p.mouse.pointerY = c.y;
            uint8_t row = 0, col = 0;
            pointerToCell(p, row, col);
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
            EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        }
        cellToPointer(p, 5, 14);
        EXPECT_EQ(p.mouse.pointerX, 112);
        EXPECT_EQ(p.mouse.pointerY, 40);
        // The way back is a plain times 8 with no such adjustment, so cell 0, 0 becomes pixel 0,
        // 0, which pointerToCell reads as column 1.
        cellToPointer(p, 0, 0);
        EXPECT_EQ(p.mouse.pointerX, 0);
        EXPECT_EQ(p.mouse.pointerY, 0);
    });
    // The expectations above run inside the program, so its end shows that they were all reached.
    EXPECT_TRUE(t.ended());
}

}  // namespace
}  // namespace qm::test
