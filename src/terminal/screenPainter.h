#pragma once
// Turns the 80x25 cells of the PC's screen into the escape sequences that bring a terminal's
// top-left corner up to date: only cells that changed since the last paint, code page 437 as
// Unicode, the CGA colours or the monochrome look, and the BIOS cursor.
#include <cstdint>
#include <string>

namespace qm {

constexpr int screenRows = 25, screenCols = 80;

struct PainterOptions {
    bool mono = false;       // the monochrome adapter: underline, intense, reverse video
    bool trueColor = false;  // exact CGA colours as 24-bit values; else the 16 ANSI colours
};

class ScreenPainter {
public:
    explicit ScreenPainter(PainterOptions options);

    // The terminal's screen no longer shows what was painted (cleared, resized): paint all.
    void invalidate();
    // Appends to `out` what makes the terminal show `cells` (character in the low byte,
    // attribute in the high byte, row by row) with the cursor where the BIOS has it.
    void paint(const uint16_t* cells, bool cursorVisible, int cursorRow, int cursorCol, std::string& out);

    // The SGR sequence for one attribute byte (exposed for tests).
    std::string attributeSequence(uint8_t attribute) const;

private:
    void moveTo(int row, int col, std::string& out);

    PainterOptions options_;
    uint16_t shown_[screenRows * screenCols];
    bool valid_ = false;               // shown_ is what the terminal shows
    int termRow_ = -1, termCol_ = -1;  // the terminal's cursor, -1 when not known
    int attr_ = -1;                    // the attribute the terminal writes with, -1 when not known
    bool cursorOn_ = false;            // the terminal's cursor is visible
    int cursorRow_ = -1, cursorCol_ = -1;
};

}  // namespace qm
