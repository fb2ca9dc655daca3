// The Print and Redirect menus of the menu ring.
#include "print/print.h"
#include "program/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

// ---- Print (2): the window and the start of a print job. The settings items of the print
// menu come with the printing work; until then they do nothing. ----

bool printAct(Program& p, uint8_t item) {
    if (item != 1) return false;
    p.cmd.jobRequest = 1;
    return true;
}

// Its pointer area reaches up to the pitch row (row 5); the items stand from row 8.
uint8_t printClick(Program& p) {
    if (hop(p, menuNumber::print, edgeSide(p))) return closeMenu;
    const MouseState& ms = p.mouse;
    unsigned row = ms.pointerY / 8;
    if (ms.pointerY % 8 || row < 8 || row > 22 || row % 2) return 0;
    uint8_t item = uint8_t((row - 8) / 2 + 1);
    selectItem(p, item, uint8_t(row));
    return item;
}

const PopupMenu printPopup{
    menuNumber::print, 8, 4, 49, 23, 8, "\xba       \xc8",
    5, 10,
    "   pic\x01" "A         \x01Nlq        \x01" "Compress \r"
    "\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9"
    "\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\r\r"
    "  [P]rint \r\r  [I]mitate Skip/Formfeed\r\r  [H]eader toggle \r\r"
    "  [F1] [F2] [F3]    Changes Pmode\r\r  [Alt-P] Preview # of Printed Pages\r\r"
    "  [F]ormfeed \r\r  [B]ox\r\r  [Esc]     Abort",
    8, 8, 64, 392, 40, 176, "P       ", printAct, printClick, false};

// ---- Redirect (4): the request for the redirect job. Its print-mode and box items come
// with the redirect work; until then they do nothing. ----

bool redirectAct(Program& p, uint8_t item) {
    if (item != 1) return false;
    p.cmd.jobRequest = 3;
    return true;
}

const PopupMenu redirectPopup{
    menuNumber::redirect, 20, 4, 57, 16, 23, "\xbc              \xc8",
    6, 21,
    "\r\r  [R]edirect to an ASCII file\r\r  [F1] [F2] [F3]   Changes Pmode\r\r  [B]\r\r"
    "  [Esc]            Abort\r",
    8, 4, 160, 456, 64, 112, "R   ", redirectAct, nullptr, false};

} // namespace

void printMenu(Program& p) {
    p.cmd.jobRequest = 0;
    runPopup(p, printPopup);
}

void redirectMenu(Program& p) {
    p.cmd.jobRequest = 0;
    runPopup(p, redirectPopup);
}

} // namespace qm
