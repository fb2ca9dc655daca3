// The painter: only changed cells go out, colours in both forms, the monochrome looks, glyphs
// and the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/screenPainter.h"

namespace qm {
namespace {

struct Screen {
    std::vector<uint16_t> cells = std::vector<uint16_t>(screenRows * screenCols, 0x0720);
    void put(int row, int col, uint8_t ch, uint8_t attr) {
        cells[size_t(row * screenCols + col)] = uint16_t(attr << 8 | ch);
    }
};

std::string paint(ScreenPainter& p, const Screen& s, bool cursor = false, int row = 0, int col = 0) {
    std::string out;
    p.paint(s.cells.data(), cursor, row, col, out);
    return out;
}

TEST(ScreenPainter, OnlyChangedCellsAreDrawnAgain) {
    ScreenPainter p({});
    Screen s;
    const std::string first = paint(p, s);
    EXPECT_GE(first.size(), size_t(screenRows * screenCols));  // every cell once
    EXPECT_EQ(paint(p, s), "");                                // nothing changed: nothing sent
    s.put(10, 40, 'X', 0x07);
    EXPECT_EQ(paint(p, s), "\x1b[11;41HX");
    s.put(10, 41, 'Y', 0x1E);
    s.put(10, 42, 'Z', 0x1E);
    EXPECT_EQ(paint(p, s), "\x1b[0;93;44mYZ");  // the terminal's cursor is already there
    p.invalidate();                             // the terminal was cleared: everything again
    ScreenPainter fresh({});
    EXPECT_EQ(paint(p, s), paint(fresh, s));
}

TEST(ScreenPainter, SixteenColoursSwapRedAndBlue) {
    ScreenPainter p({});
    struct Case {
        uint8_t attr;
        const char* sgr;
    };
    for (Case c : {Case{0x07, "\x1b[0;37;40m"}, Case{0x14, "\x1b[0;31;44m"}, Case{0x41, "\x1b[0;34;41m"},
                   Case{0x1F, "\x1b[0;97;44m"}, Case{0x36, "\x1b[0;33;46m"}, Case{0x5C, "\x1b[0;91;45m"},
                   Case{0x70, "\x1b[0;30;47m"}, Case{0x08, "\x1b[0;90;40m"}, Case{0x9E, "\x1b[0;93;44;5m"}})
        EXPECT_EQ(p.attributeSequence(c.attr), c.sgr) << int(c.attr);
}

TEST(ScreenPainter, TrueColourUsesTheCgaPalette) {
    ScreenPainter p({false, true});
    EXPECT_EQ(p.attributeSequence(0x16), "\x1b[0;38;2;170;85;0;48;2;0;0;170m");      // brown on blue
    EXPECT_EQ(p.attributeSequence(0xCE), "\x1b[0;38;2;255;255;85;48;2;170;0;0;5m");  // blinking
}

TEST(ScreenPainter, MonochromeLooks) {
    ScreenPainter p({true, false});
    struct Case {
        uint8_t attr;
        const char* sgr;
    };
    for (Case c : {Case{0x07, "\x1b[0;37;40m"}, Case{0x0F, "\x1b[0;97;40m"}, Case{0x01, "\x1b[0;37;40;4m"},
                   Case{0x09, "\x1b[0;97;40;4m"}, Case{0x70, "\x1b[0;30;47m"}, Case{0x00, "\x1b[0;30;40m"},
                   Case{0x1F, "\x1b[0;97;40m"}, Case{0x87, "\x1b[0;37;40;5m"}})
        EXPECT_EQ(p.attributeSequence(c.attr), c.sgr) << int(c.attr);
}

TEST(ScreenPainter, GlyphsKeepTheirCellsAndBlanksStayBlank) {
    ScreenPainter p({});
    Screen s;
    paint(p, s);
    s.put(0, 0, 0x01, 0x07);  // the PC font's face
    s.put(0, 1, 0x00, 0x07);
    s.put(0, 2, 0xFF, 0x07);
    s.put(0, 3, 0xDB, 0x07);  // full block
    s.put(0, 4, 'A', 0x07);
    // After a symbol outside ASCII the next cell is placed explicitly: a terminal that draws
    // the symbol two cells wide cannot shift the rest of the row.
    EXPECT_EQ(paint(p, s), "\x1b[1;1H\xe2\x98\xba\x1b[1;2H  \xe2\x96\x88\x1b[1;5HA");
}

TEST(ScreenPainter, CursorFollowsTheBiosAndHidesWhileDrawing) {
    ScreenPainter p({});
    Screen s;
    paint(p, s);
    EXPECT_EQ(paint(p, s, true, 5, 10), "\x1b[6;11H\x1b[?25h");
    EXPECT_EQ(paint(p, s, true, 5, 10), "");
    s.put(0, 0, 'Q', 0x07);
    EXPECT_EQ(paint(p, s, true, 5, 10), "\x1b[?25l\x1b[1;1HQ\x1b[6;11H\x1b[?25h");
    EXPECT_EQ(paint(p, s, false, 5, 10), "\x1b[?25l");
    EXPECT_EQ(paint(p, s, true, 30, 99), "\x1b[25;80H\x1b[?25h");  // clamped to the screen
}

}  // namespace
}  // namespace qm
