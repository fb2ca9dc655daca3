// The View menu: its one item answers the command loop with the text viewer.
#include "viewer/viewer.h"
#include "program/program.h"
#include "screen/menus.h"
#include "screen/mouse.h"

namespace qm {

namespace {

// ---- View (1): item 1 closes the menu for the viewer. Its mouse test is its own. ----

uint8_t viewClick(Program& p) {
    if (hop(p, menuNumber::view, edgeSide(p))) return closeMenu;
    const MouseState& ms = p.mouse;
    return cellOf(ms.pointerY) == 6 ? 1 : 2;
}

const MenuItem viewItems[] = {
    {.label = "[V]iew file", .letter = 'V', .action = chooseItem},
    {.label = "[Esc]  Abort"},
};

const PopupMenu viewPopup{.number = menuNumber::view,
                          .left = 0,
                          .top = 4,
                          .right = 17,
                          .bottom = 10,
                          .tabCol = 0,
                          .tab = "\xba       \xc8",
                          .textCol = 2,
                          .firstItemRow = 6,
                          .items = viewItems,
                          .areaLeft = 0,
                          .areaRight = 136,
                          .areaTop = 48,
                          .areaBottom = 64,
                          .click = viewClick};

}  // namespace

ViewChoice viewMenu(Program& p) { return runPopup(p, viewPopup) == 1 ? ViewChoice::viewer : ViewChoice::none; }

}  // namespace qm
