/*
 * Brackets a dialog's box: opening passes rectangle and colour through the program state, so both
 * are set before openWindow and drawFrame run.
 */
#include "print/framedBox.h"

#include "program/program.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

void openFramedBox(Program& p, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t colour) {
    mouseHide(p);
    setWindow(p, left, top, right, bottom);
    p.screen.textAttr = colour;
    openWindow(p);
    drawFrame(p);
    mouseShow(p);
}

void closeFramedBox(Program& p) {
    closeWindow(p);
    setWindow(p, 0, 0, 79, 24);
}

}  // namespace qm
