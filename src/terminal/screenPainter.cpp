#include "terminal/screenPainter.h"

#include <cstdio>

#include "base/cp437.h"

namespace qm {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The CGA palette in the PC's order: blue is bit 0, green bit 1, red bit 2, intensity bit 3;
// colour 6 is brown, not dark yellow.
constexpr Rgb cga[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// ANSI numbers red as bit 0 and blue as bit 2: the reverse of the PC's order.
int ansiIndex(int pc) { return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

ScreenPainter::ScreenPainter(PainterOptions options) : options_(options) { invalidate(); }

void ScreenPainter::invalidate() {
    valid_ = false;
    termRow_ = termCol_ = -1;
    attr_ = -1;
    cursorRow_ = cursorCol_ = -1;
}

std::string ScreenPainter::attributeSequence(uint8_t a) const {
    int fg = a & 0x0F, bg = (a >> 4) & 0x07;
    bool blink = a & 0x80, underline = false;
    if (options_.mono) {
        // The monochrome adapter knows only a few looks: 00h (and 08h) blank, 70h reverse,
        // foreground 1 underlined, bit 3 intense; every other background is black.
        if ((a & 0x77) == 0x00) {
            fg = 0, bg = 0;
        } else if ((a & 0x77) == 0x70) {
            fg = 0, bg = 7;
        } else {
            underline = (a & 0x07) == 0x01;
            fg = (a & 0x08) ? 15 : 7;
            bg = 0;
        }
    }
    char buf[80];
    std::string s = "\x1b[0";
    if (options_.trueColor) {
        std::snprintf(buf, sizeof buf, ";38;2;%d;%d;%d;48;2;%d;%d;%d", cga[fg].r, cga[fg].g, cga[fg].b, cga[bg].r,
                      cga[bg].g, cga[bg].b);
    } else {
        int f = ansiIndex(fg & 7), b = ansiIndex(bg);
        std::snprintf(buf, sizeof buf, ";%d;%d", (fg & 8) ? 90 + f : 30 + f, 40 + b);
    }
    s += buf;
    if (underline) s += ";4";
    if (blink) s += ";5";
    s += 'm';
    return s;
}

void ScreenPainter::moveTo(int row, int col, std::string& out) {
    if (termRow_ == row && termCol_ == col) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
    out += buf;
    termRow_ = row;
    termCol_ = col;
}

void ScreenPainter::paint(const uint16_t* cells, bool cursorVisible, int cursorRow, int cursorCol,
                          std::string& out) {
    const size_t start = out.size();
    bool hidCursor = false;
    for (int r = 0; r < screenRows; ++r) {
        for (int c = 0; c < screenCols; ++c) {
            const int i = r * screenCols + c;
            const uint16_t cell = cells[i];
            if (valid_ && shown_[i] == cell) continue;
            if (cursorOn_ && !hidCursor) {  // no cursor flicker across the row while drawing
                out += "\x1b[?25l";
                hidCursor = true;
            }
            moveTo(r, c, out);
            const uint8_t a = static_cast<uint8_t>(cell >> 8);
            if (attr_ != a) {
                out += attributeSequence(a);
                attr_ = a;
            }
            const char32_t glyph = cp437Glyph(static_cast<uint8_t>(cell));
            appendUtf8(glyph, out);
            shown_[i] = cell;
            // A terminal may draw a symbol two cells wide (East Asian or emoji widths); the
            // next cell is then placed by an explicit move so the row never shifts.
            if (glyph >= 0x80 || c == screenCols - 1) termRow_ = termCol_ = -1;
            else ++termCol_;
        }
    }
    valid_ = true;

    const bool moved = cursorRow != cursorRow_ || cursorCol != cursorCol_;
    if (cursorVisible) {
        if (out.size() != start || moved || !cursorOn_) {
            int r = cursorRow < 0 ? 0 : cursorRow > 24 ? 24 : cursorRow;
            int c = cursorCol < 0 ? 0 : cursorCol > 79 ? 79 : cursorCol;
            termRow_ = termCol_ = -1;  // always place it: the terminal's idea may differ
            moveTo(r, c, out);
            out += "\x1b[?25h";
        }
        cursorOn_ = true;
        cursorRow_ = cursorRow;
        cursorCol_ = cursorCol;
    } else if (cursorOn_) {
        if (!hidCursor) out += "\x1b[?25l";
        cursorOn_ = false;
    }
}

}  // namespace qm
