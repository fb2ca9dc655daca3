// Waiting for a key or a click: the one place the program releases its time slice.
#include "screen/input.h"

#include "machine/machine.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"

namespace qm {

void waitForInput(Program& p) { p.m.releaseTimeSlice(); }

bool leftOrRightDown(const MouseState& ms) { return ms.leftDown == 1 || ms.rightDown == 1; }

bool anyButtonDown(const MouseState& ms) { return ms.anyDown != 0; }

Input nextInput(Program& p, ClickTest acts) {
    for (;;) {
        if (p.mouse.mousePresent) {
            mousePoll(p);
            if (acts(p.mouse)) return {true, 0};
        }
        uint16_t key = 0;
        if (takeKey(p, key)) return {false, key};
        waitForInput(p);
    }
}

uint16_t waitForKey(Program& p) {
    uint16_t key = 0;
    while (!peekKey(p, key)) waitForInput(p);
    return key;
}

uint16_t waitTakeKey(Program& p) {
    uint16_t key = 0;
    while (!takeKey(p, key)) waitForInput(p);
    return key;
}

}  // namespace qm
