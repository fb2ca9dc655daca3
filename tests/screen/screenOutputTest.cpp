// Screen output on the test machine: coded strings, transparent spaces, text characters of
// the viewer, frames and the region stack behind pop-up windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/programOnMachine.h"

namespace qm::test {
namespace {

TEST(WriteCoded, HighlightLineBreakAndEnd) {
    TestMachine t;
    uint8_t attrAfter = 0, rowAfter = 0, colAfter = 0;
    runOnProgram(t, [&](Program& p) {
        p.settings.hiliteColour = 0x31;
        p.screen.textAttr = 0x17;
        setWindow(p, 57, 0, 79, 24);  // the margin for line breaks
        gotoCell(p, 5, 60);
        writeCoded(p, "\x01V\x01Xab\rcd~\xff");
        attrAfter = p.screen.textAttr;
        rowAfter = p.screen.cursorRow;
        colAfter = p.screen.cursorCol;
    });
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(t.rowText(5).substr(60, 4), "VXab");
    EXPECT_EQ(t.attrAt(5, 60), 0x31);
    EXPECT_EQ(t.attrAt(5, 61), 0x31);
    EXPECT_EQ(t.attrAt(5, 62), 0x17);
    EXPECT_EQ(attrAfter, 0x17);
    // The line break goes back to winLeft, not to column 0; tilde and FFh are characters.
    EXPECT_EQ(t.rowText(6).substr(57, 3), "cd~");
    EXPECT_EQ(t.charAt(6, 60), 0xFF);
    EXPECT_EQ(t.attrAt(6, 60), 0x17);
    EXPECT_EQ(t.charAt(6, 56), ' ');
    EXPECT_EQ(rowAfter, 6);
    EXPECT_EQ(colAfter, 61);
}

TEST(WriteCoded, TransparentBlankKeepsTheCellBelowAndFFhDoesNot) {
    TestMachine t;
    runOnProgram(t, [](Program& p) {
        p.screen.textAttr = 0x4E;
        gotoCell(p, 2, 0);
        writeCoded(p, "XYZXYZ");
        p.screen.transparentSpaces = 1;
        p.screen.textAttr = 0x1F;
        gotoCell(p, 2, 0);
        writeCoded(p, "a b");
        gotoCell(p, 2, 3);
        // clang-format would put each of two adjacent literals on a line of its own: the first ends
        // a hex escape.
        // clang-format off
        writeCoded(p, "c\xff" "d");
        // clang-format on
        p.screen.transparentSpaces = 0;
        gotoCell(p, 3, 0);
        writeCoded(p, "e f");
    });
    // As above: adjacent literals after a hex escape.
    // clang-format off
    EXPECT_EQ(t.rowText(2).substr(0, 6), "aYbc\xff" "d");
    // clang-format on
    EXPECT_EQ(t.attrAt(2, 1), 0x4E);  // skipped cell keeps its attribute too
    EXPECT_EQ(t.attrAt(2, 4), 0x1F);
    EXPECT_EQ(t.rowText(3).substr(0, 3), "e f");
    EXPECT_EQ(t.attrAt(3, 1), 0x1F);
}

TEST(WriteCoded, PastColumn79ContinuesOnTheNextRowWhileTheColumnCounts) {
    TestMachine t;
    uint8_t col = 0;
    runOnProgram(t, [&](Program& p) {
        gotoCell(p, 0, 78);
        writeCoded(p, "abcd");
        col = p.screen.cursorCol;
    });
    EXPECT_EQ(t.rowText(0).substr(78, 2), "ab");
    EXPECT_EQ(t.rowText(1).substr(0, 2), "cd");
    EXPECT_EQ(col, 82);
}

TEST(WriteShaded, LightShadeBecomesDarkShade) {
    TestMachine t;
    runOnProgram(t, [](Program& p) {
        gotoCell(p, 1, 0);
        writeShaded(p, "\xb0 \xb0\xb1");
    });
    EXPECT_EQ(t.charAt(1, 0), 0xB2);
    EXPECT_EQ(t.charAt(1, 2), 0xB2);
    EXPECT_EQ(t.charAt(1, 3), 0xB1);
}

// writeTextChar: the caller passes the position of the byte; a wrap may move it on.
struct TextCase {
    const char* name;
    uint8_t startCol;
    std::string text;  // text[0] is written
    uint8_t row, col;  // logical cursor afterwards (started on row 3)
    uint32_t pos;      // caller's position afterwards
    int blankAt;       // column of a blank written on row 3, or -1
};

TEST(WriteTextChar, TabLineEndsAndWrap) {
    const TextCase cases[] = {
        {"tab to next stop", 3, "\t", 3, 8, 0, -1},
        {"tab on a stop goes on", 8, "\t", 3, 16, 0, -1},
        {"tab from 71 to 72", 71, "\t", 3, 72, 0, -1},
        {"tab at 72 writes a blank", 72, "\t", 3, 73, 0, 72},
        {"tab at 75 writes a blank", 75, "\t", 3, 76, 0, 75},
        {"line feed", 40, "\n", 4, 0, 0, -1},
        {"carriage return", 40, "\r", 3, 0, 0, -1},
        {"control character shows nothing", 40, "\x07", 3, 40, 0, -1},
        {"80th character, the last of the text, wraps", 79, "x", 4, 0, 0, -1},
        {"80th character eats the line feed behind it", 79, "x\n", 4, 0, 1, -1},
        {"line feed not directly behind", 79, "xy\n", 4, 0, 0, -1},
        {"79th character does not wrap", 78, "x\n", 3, 79, 0, -1},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        uint8_t row = 0, col = 0, winLeft = 0;
        uint32_t pos = 0;
        runOnProgram(t, [&](Program& p) {
            p.screen.textAttr = 0x07;
            gotoCell(p, 3, 0);
            writeCoded(p, std::string(80, '.').c_str());
            setWindow(p, 10, 0, 79, 24);
            gotoCell(p, 3, c.startCol);
            // Line feeds behind the text's end: they must never be read.
            std::string text = c.text + std::string(4, '\n');
            writeTextChar(p, reinterpret_cast<const uint8_t*>(text.data()), uint32_t(c.text.size()), pos);
            row = p.screen.cursorRow;
            col = p.screen.cursorCol;
            winLeft = p.screen.winLeft;
        });
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(winLeft, 0);
        std::string row3 = t.rowText(3);
        for (int i = 0; i < 80; ++i) {
            char want = '.';
            if (i == c.blankAt) want = ' ';
            if (c.text[0] >= 0x20 && i == c.startCol) want = c.text[0];
            EXPECT_EQ(row3[i], want) << "column " << i;
        }
    }
}

TEST(DrawFrame, DoubleLineOnTheRectangleBorder) {
    TestMachine t;
    runOnProgram(t, [](Program& p) {
        p.screen.textAttr = 0x1E;
        setWindow(p, 2, 1, 6, 4);
        drawFrame(p);
    });
    EXPECT_EQ(t.rowText(1).substr(2, 5), "\xc9\xcd\xcd\xcd\xbb");
    EXPECT_EQ(t.rowText(2).substr(2, 5), "\xba   \xba");
    EXPECT_EQ(t.rowText(3).substr(2, 5), "\xba   \xba");
    EXPECT_EQ(t.rowText(4).substr(2, 5), "\xc8\xcd\xcd\xcd\xbc");
    EXPECT_EQ(t.attrAt(4, 6), 0x1E);
}

TEST(CursorMoves, RightWrapsAndBackStopsAtTheOrigin) {
    TestMachine t;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0, r3 = 0, c3 = 0;
    uint16_t pos1 = 0;
    runOnProgram(t, [&](Program& p) {
        gotoCell(p, 4, 79);
        cursorRight(p);
        r1 = p.screen.cursorRow, c1 = p.screen.cursorCol, pos1 = p.screen.writePos;
        cursorBack(p);
        r2 = p.screen.cursorRow, c2 = p.screen.cursorCol;
        gotoCell(p, 0, 0);
        cursorBack(p);
        r3 = p.screen.cursorRow, c3 = p.screen.cursorCol;
    });
    EXPECT_EQ(r1, 5);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(pos1, 5 * 160);
    EXPECT_EQ(r2, 4);
    EXPECT_EQ(c2, 79);
    EXPECT_EQ(r3, 0);
    EXPECT_EQ(c3, 0);
}

// The scrolls move the rectangle one column short of its right edge, and the new line takes
// textAttr; clearing fills the whole rectangle.
TEST(ScrollAndClear, RectangleEdgesAndTheNewLine) {
    enum Op { up, down, clear };
    struct Case {
        const char* name;
        Op op;
        const char* row3;
        const char* row4;
        int blankRow;  // the row filled with textAttr (both rows for clear)
    } cases[] = {
        {"up", up, "b5678fbb", "c    gcc", 4},
        {"down", down, "b    fbb", "c1234gcc", 3},
        {"clear", clear, "b     bb", "c     cc", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        runOnProgram(t, [&c](Program& p) {
            const char* start[] = {"aaaaaaaa", "b1234fbb", "c5678gcc", "dddddddd"};
            p.screen.textAttr = 0x07;
            for (uint8_t i = 0; i < 4; ++i) {
                gotoCell(p, uint8_t(2 + i), 0);
                writeCoded(p, start[i]);
            }
            setWindow(p, 1, 3, 5, 4);  // rows 3 and 4, columns 1 to 5
            p.screen.textAttr = 0x5E;
            if (c.op == up) scrollWindowUp(p);
            if (c.op == down) scrollWindowDown(p);
            if (c.op == clear) clearWindow(p);
        });
        EXPECT_EQ(t.rowText(2).substr(0, 8), "aaaaaaaa");
        EXPECT_EQ(t.rowText(3).substr(0, 8), c.row3);
        EXPECT_EQ(t.rowText(4).substr(0, 8), c.row4);
        EXPECT_EQ(t.rowText(5).substr(0, 8), "dddddddd");
        for (int row : {3, 4}) {
            bool filled = c.blankRow < 0 || row == c.blankRow;
            EXPECT_EQ(t.attrAt(row, 1), filled ? 0x5E : 0x07) << "row " << row;
            EXPECT_EQ(t.attrAt(row, 5), c.op == clear ? 0x5E : 0x07) << "row " << row;
        }
    }
}

// Fills the screen with a pattern that shows which area came back.
void paintScreen(Program& p, char ch, uint8_t attribute) {
    p.screen.textAttr = attribute;
    for (uint8_t row = 0; row < 25; ++row) {
        gotoCell(p, row, 0);
        writeCoded(p, std::string(80, ch).c_str());
    }
}

TEST(RegionStack, WindowSavesClearsAndRestores) {
    TestMachine t;
    bool opened = false;
    uint8_t l = 0, tp = 0, r = 0, b = 0;
    bool emptyAfter = false;
    runOnProgram(t, [&](Program& p) {
        paintScreen(p, 'a', 0x07);
        setWindow(p, 10, 5, 20, 8);
        p.screen.textAttr = 0x5F;
        opened = openWindow(p);
        setWindow(p, 0, 0, 0, 0);  // close takes the rectangle from the record
        closeWindow(p);
        l = p.screen.winLeft, tp = p.screen.winTop, r = p.screen.winRight, b = p.screen.winBottom;
        emptyAfter = std::all_of(p.screen.regionStack, p.screen.regionStack + 7400,
                                 [](uint8_t v) { return v == 0; });
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(tp, 5);
    EXPECT_EQ(r, 20);
    EXPECT_EQ(b, 8);
    EXPECT_TRUE(emptyAfter);
    EXPECT_EQ(t.rowText(5), std::string(80, 'a'));
    EXPECT_EQ(t.attrAt(8, 20), 0x07);
}

TEST(RegionStack, OpenClearsWithTheCurrentAttributeAndRecordsItsHeader) {
    TestMachine t;
    uint8_t header[6] = {};
    runOnProgram(t, [&](Program& p) {
        paintScreen(p, 'a', 0x07);
        setWindow(p, 10, 5, 20, 8);
        p.screen.textAttr = 0x5F;
        openWindow(p);
        std::memcpy(header, p.screen.regionStack, 6);
    });
    EXPECT_EQ(t.charAt(5, 10), ' ');
    EXPECT_EQ(t.attrAt(8, 20), 0x5F);
    EXPECT_EQ(t.charAt(8, 21), 'a');
    const int link = 6 + 4 * 11 * 2;
    const uint8_t expected[6] = {10, 5, 20, 8, uint8_t(link & 0xFF), uint8_t(link >> 8)};
    EXPECT_EQ(0, std::memcmp(header, expected, 6));
}

TEST(RegionStack, SecondFullScreenSaveFailsAndItsCloseRestoresNothing) {
    TestMachine t;
    bool first = false, second = false, menu = false;
    std::string underSecond, afterInnerClose;
    runOnProgram(t, [&](Program& p) {
        paintScreen(p, 'a', 0x07);
        setWindow(p, 0, 0, 79, 24);
        first = openWindow(p);  // 4006 bytes: fits
        paintScreen(p, 'b', 0x07);
        setWindow(p, 0, 0, 79, 24);
        p.screen.textAttr = 0x70;
        second = openWindow(p);  // would need 4006 more: fails, nothing cleared
        underSecond = std::string(1, char(p.m.videoMemory()[0]));
        paintScreen(p, 'c', 0x07);
        closeWindow(p);  // the unsaved window: nothing comes back
        afterInnerClose = std::string(1, char(p.m.videoMemory()[0]));
        setWindow(p, 30, 4, 40, 10);
        menu = openWindow(p);  // a menu window still fits beside the first save
        closeWindow(p);
        closeWindow(p);  // the first window: the 'a' screen
    });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(underSecond, "b");
    EXPECT_EQ(afterInnerClose, "c");
    EXPECT_TRUE(menu);
    EXPECT_EQ(t.rowText(0), std::string(80, 'a'));
    EXPECT_EQ(t.rowText(24), std::string(80, 'a'));
}

TEST(RegionStack, FitRuleLeavesRoomForTheNextFreeHeader) {
    // A full screen (record 4006 bytes) and 80 x 20 cells (3206 bytes) put the free record at
    // 7212. A third window fits when 7212 + 12 + its cell bytes < 7400: 87 cells fit, 88 not.
    struct Case {
        uint8_t right, bottom;
        bool fits;
    } cases[] = {
        {28, 2, true},   // 29 x 3 = 87 cells: 7212 + 12 + 174 = 7398
        {10, 7, false},  // 11 x 8 = 88 cells: 7400 is not below 7400
        {21, 3, false},  // 22 x 4 = 88 cells
        {0, 0, true},    // one cell
    };
    for (const Case& c : cases) {
        TestMachine t;
        bool first = false, second = false, fits = false;
        runOnProgram(t, [&](Program& p) {
            setWindow(p, 0, 0, 79, 24);
            first = openWindow(p);
            setWindow(p, 0, 0, 79, 19);
            second = openWindow(p);
            setWindow(p, 0, 0, c.right, c.bottom);
            fits = openWindow(p);
        });
        EXPECT_TRUE(first);
        EXPECT_TRUE(second);
        EXPECT_EQ(fits, c.fits) << int(c.right + 1) << " x " << int(c.bottom + 1);
    }
}

TEST(RegionStack, NestedWindowsCloseLastInFirstOut) {
    TestMachine t;
    runOnProgram(t, [&](Program& p) {
        paintScreen(p, 'a', 0x07);
        setWindow(p, 0, 4, 40, 12);
        p.screen.textAttr = 0x1F;
        openWindow(p);
        gotoCell(p, 6, 5);
        writeCoded(p, "outer");
        setWindow(p, 3, 5, 30, 8);
        p.screen.textAttr = 0x31;
        openWindow(p);
        gotoCell(p, 6, 5);
        writeCoded(p, "inner");
        closeWindow(p);
    });
    EXPECT_EQ(t.rowText(6).substr(5, 5), "outer");
    EXPECT_EQ(t.attrAt(6, 20), 0x1F);
    EXPECT_EQ(t.rowText(3), std::string(80, 'a'));
}

TEST(WriteCoded, LeavesTheCharacterInTextAttrWhereTheBiosReadsIt) {
    TestMachine t;
    uint16_t cell = 0;
    runOnProgram(t, [&](Program& p) {
        p.screen.textAttr = 0x2A;
        gotoCell(p, 7, 9);
        writeCoded(p, "Q");
        p.screen.cursorCol = 9;
        setHardwareCursor(p);
        cell = p.m.videoReadCell();
    });
    EXPECT_EQ(cell, 0x2A00 | 'Q');
}

}  // namespace
}  // namespace qm::test
