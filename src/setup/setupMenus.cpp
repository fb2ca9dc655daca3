// The Set and Help menus of the menu ring.
#include "setup/setup.h"
#include "program/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

// ---- Set (7): the default settings screen. After the colour setup the menu closes so that
// the whole screen is rebuilt in the new colours. ----

constexpr uint8_t setFirstRow = 6;

bool setAct(Program& p, uint8_t item) {
    if (item != 1) return true;
    if (defaultSettingsScreen(p) == ListChange::changed) return true;
    selectItem(p, 1, setFirstRow);
    return false;
}

const PopupMenu setPopup{
    .number = menuNumber::set, .left = 50, .top = 4, .right = 70, .bottom = 10,
    .tabCol = 54, .tab = "\xbc      \xc8",
    .textRow = setFirstRow, .textCol = 55, .text = "[S]ettings \r\r[Esc] Abort",
    .firstItemRow = setFirstRow, .itemCount = 2,
    .areaLeft = 400, .areaRight = 560, .areaTop = 48, .areaBottom = 64,
    .letters = "S ", .act = setAct};

// ---- Help (8): the main help screen and the three key screens; Q closes. ----

bool helpAct(Program& p, uint8_t item) {
    switch (item) {
    case 1: mainHelpScreen(p); break;
    case 2: keyHelpScreen(p, KeyScreen::altKeys); break;
    case 3: keyHelpScreen(p, KeyScreen::ctrlKeys); break;
    case 4: keyHelpScreen(p, KeyScreen::mouse); break;
    default: break;
    }
    return false;
}

const PopupMenu helpPopup{
    .number = menuNumber::help, .left = 54, .top = 4, .right = 79, .bottom = 16,
    .tabCol = 61, .tab = "\xbc      \xc8",
    .textRow = 6, .textCol = 60,
    .text = "[H]elp screen\r\r[A]lt-keys\r\r[C]trl-keys\r\r[M]ouse help\r\r[Esc]  Abort\r",
    .firstItemRow = 6, .itemCount = 5,
    .areaLeft = 432, .areaRight = 632, .areaTop = 48, .areaBottom = 112,
    .letters = "HACM ", .act = helpAct, .qCloses = true};

} // namespace

// Only the colour setup closes the menu through its item.
ListChange setMenu(Program& p) {
    return runPopup(p, setPopup) == 1 ? ListChange::changed : ListChange::none;
}
void helpMenu(Program& p) { runPopup(p, helpPopup); }

} // namespace qm
