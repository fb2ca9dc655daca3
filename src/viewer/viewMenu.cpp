// The View menu: its one item asks the command loop for the text viewer.
#include "viewer/viewer.h"
#include "program/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

// ---- View (1): item 1 asks the command loop for the viewer. Its mouse test is its own. ----

bool viewAct(Program& p, uint8_t item) {
    if (item == 1) p.cmd.nextMenu = menuNumber::viewer;
    return true;
}

uint8_t viewClick(Program& p) {
    if (hop(p, menuNumber::view, edgeSide(p))) return closeMenu;
    const MouseState& ms = p.mouse;
    return ms.pointerY / 8 == 6 ? 1 : 2;
}

const PopupMenu viewPopup{
    menuNumber::view, 0, 4, 17, 10, 0, "\xba       \xc8",
    6, 2, "[V]iew file\r\r[Esc]  Abort\r", 6, 2,
    0, 136, 48, 64, "V ", viewAct, viewClick, false};

} // namespace

void viewMenu(Program& p) { runPopup(p, viewPopup); }

} // namespace qm
