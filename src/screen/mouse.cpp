// The mouse driver calls, the logical buttons (optionally exchanged) and the conversion
// between pointer pixels and screen cells. Without a driver every call returns at once.
#include "screen/mouse.h"

#include "program/program.h"
#include "machine/machine.h"
#include "screen/input.h"

namespace qm {

namespace {

bool present(const Program& p) { return p.mouse.mousePresent != 0; }

void exchangeIfReversed(Program& p) {
    if (p.settings.mouseReversed == 1) {
        uint16_t left = p.mouse.leftDown;
        p.mouse.leftDown = p.mouse.rightDown;
        p.mouse.rightDown = left;
    }
}

}  // namespace

void mouseReset(Program& p) {
    uint16_t buttons = 0;
    uint16_t status = p.m.mouse().reset(buttons);
    p.mouse.mousePresent = status != 0 ? 1 : 0;
    p.mouse.mouseButtons = status != 0 ? buttons : 0;
}

// Software text pointer: the character stays, the colour bits of its attribute are inverted.
void mouseDefinePointer(Program& p) {
    if (present(p)) p.m.mouse().setTextPointer(0, 0xFFFF, 0x7700);
}

void mouseShow(Program& p) {
    if (present(p)) p.m.mouse().show();
}

void mouseHide(Program& p) {
    if (present(p)) p.m.mouse().hide();
}

void mouseMoveTo(Program& p) {
    if (!present(p)) return;
    Mouse& mouse = p.m.mouse();
    mouse.hide();
    mouse.setPosition(p.mouse.pointerX, p.mouse.pointerY);
    mouse.show();
}

void mouseSetArea(Program& p) {
    MouseState& ms = p.mouse;
    ms.pointerX = uint16_t(ms.limitLeft + 8);
    ms.pointerY = ms.limitTop;
    if (!present(p)) return;
    p.m.mouse().setHorizontalLimits(ms.limitLeft, ms.limitRight);
    p.m.mouse().setVerticalLimits(ms.limitTop, ms.limitBottom);
    mouseMoveTo(p);
    // Shown even when the caller had it hidden: a menu's area is set as the menu starts
    // taking clicks.
    mouseShow(p);
}

// Columns 1 to 78, rows 3 to 24; the pointer on the first file of the list (row 5, column 1).
void mouseListArea(Program& p) {
    MouseState& ms = p.mouse;
    ms.limitLeft = 8;
    ms.limitRight = 624;
    ms.limitTop = 24;
    ms.limitBottom = 192;
    ms.pointerX = 8;
    ms.pointerY = 40;
    if (!present(p)) return;
    p.m.mouse().setHorizontalLimits(ms.limitLeft, ms.limitRight);
    p.m.mouse().setVerticalLimits(ms.limitTop, ms.limitBottom);
    mouseMoveTo(p);
}

// A middle button reaches rightDown as 2 or 3, which no test for the value 1 takes as a
// right click.
void mousePoll(Program& p) {
    if (!present(p)) return;
    MouseState& ms = p.mouse;
    uint16_t buttons = 0;
    p.m.mouse().state(buttons, ms.pointerX, ms.pointerY);
    ms.leftDown = buttons & 1;
    ms.rightDown = uint16_t(buttons >> 1);
    exchangeIfReversed(p);
    ms.anyDown = uint16_t(ms.leftDown + ms.rightDown);
}

void mousePresses(Program& p) {
    MouseState& ms = p.mouse;
    ms.leftDown = ms.rightDown = ms.anyDown = 0;
    if (!present(p)) return;
    uint16_t buttons = 0, count = 0, x = 0, y = 0;
    p.m.mouse().pressData(0, buttons, count, x, y);
    if (count) {
        ms.leftDown = 1;
        ++ms.anyDown;
    }
    p.m.mouse().pressData(1, buttons, count, x, y);
    if (count) {
        ms.rightDown = 1;
        ++ms.anyDown;
    }
    exchangeIfReversed(p);
}

void mouseWaitRelease(Program& p) {
    if (!present(p)) return;
    for (;;) {
        mousePoll(p);
        if (!p.mouse.leftDown && !p.mouse.rightDown) break;
        waitForInput(p);
    }
    p.mouse.anyDown = 0;
}

void pointerToCell(Program& p, uint8_t& row, uint8_t& col) {
    const MouseState& ms = p.mouse;
    row = ms.pointerY <= 8 ? 0 : uint8_t((ms.pointerY + 7) / 8);
    col = ms.pointerX <= 8 ? 1 : uint8_t((ms.pointerX + 7) / 8);
}

void cellToPointer(Program& p, uint8_t row, uint8_t col) {
    p.mouse.pointerY = pixelOf(row);
    p.mouse.pointerX = pixelOf(col);
}

}  // namespace qm
