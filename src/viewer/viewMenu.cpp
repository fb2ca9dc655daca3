// The View menu: its one item answers the command loop with the text viewer.
#include "viewer/viewer.h"
#include "program/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

// ---- View (1): item 1 closes the menu for the viewer. Its mouse test is its own. ----

bool viewAct(Program&, uint8_t) { return true; }

uint8_t viewClick(Program& p) {
    if (hop(p, menuNumber::view, edgeSide(p))) return closeMenu;
    const MouseState& ms = p.mouse;
    return ms.pointerY / 8 == 6 ? 1 : 2;
}

const PopupMenu viewPopup{
    .number = menuNumber::view, .left = 0, .top = 4, .right = 17, .bottom = 10,
    .tabCol = 0, .tab = "\xba       \xc8",
    .textRow = 6, .textCol = 2, .text = "[V]iew file\r\r[Esc]  Abort\r",
    .firstItemRow = 6, .itemCount = 2,
    .areaLeft = 0, .areaRight = 136, .areaTop = 48, .areaBottom = 64,
    .letters = "V ", .act = viewAct, .click = viewClick};

} // namespace

ViewChoice viewMenu(Program& p) {
    return runPopup(p, viewPopup) == 1 ? ViewChoice::viewer : ViewChoice::none;
}

} // namespace qm
