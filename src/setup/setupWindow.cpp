// Windows, numbers and prompt lines of the setup screens.
#include "setup/setupWindow.h"

#include <cstdio>

#include "screen/cellIo.h"
#include "program/program.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

// Both colours travel through textAttr, set afresh before the fill and before the frame, so it is
// left at `frame` on return. The callers end with closeWindow.
void openFramedWindow(Program& p, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fill,
                      uint8_t frame) {
    mouseHide(p);
    setWindow(p, left, top, right, bottom);
    p.screen.textAttr = fill;
    openWindow(p);
    p.screen.textAttr = frame;
    drawFrame(p);
    mouseShow(p);
}

void writeThreeDigits(Program& p, uint8_t row, uint8_t col, unsigned value, uint8_t attr) {
    char text[8];
    // The remainder keeps the number within its three columns: 7 gives two blanks and a 7, 1234
    // gives 234.
    std::snprintf(text, sizeof text, "%3u", value % 1000);
    mouseHide(p);
    writePlain(p, row, col, text, attr);
    mouseShow(p);
}

void readLineAt(Program& p, uint8_t row, uint8_t col, uint8_t attr, uint8_t* buffer, uint8_t capacity) {
    // The limit goes in ahead of lineInput; afterwards callers test buffer[1] for 0 (empty line)
    // or lineInputEscaped.
    buffer[0] = capacity;
    p.screen.textAttr = attr;
    gotoCell(p, row, col);
    setHardwareCursor(p);
    showCursor(p);
    lineInput(p, buffer);
    hideCursor(p);
}

bool takeKeyOrRightClick(Program& p, uint16_t& key) {
    for (;;) {
        Input input = nextInput(p, anyButtonDown);
        if (!input.click) {
            key = input.key;
            return true;
        }
        // Noted before the wait, because the button is up again once that returns.
        const bool right = p.mouse.rightDown == 1;
        mouseWaitRelease(p);  // any other button is waited out
        if (right) return false;
    }
}

}  // namespace qm
