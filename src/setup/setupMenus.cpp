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
    defaultSettingsScreen(p);
    if (p.cmd.refreshRequested) return true;
    selectItem(p, 1, setFirstRow);
    return false;
}

const PopupMenu setPopup{
    menuNumber::set, 50, 4, 70, 10, 54, "\xbc      \xc8",
    setFirstRow, 55, "[S]ettings \r\r[Esc] Abort", setFirstRow, 2,
    400, 560, 48, 64, "S ", setAct, nullptr, false};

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
    menuNumber::help, 54, 4, 79, 16, 61, "\xbc      \xc8",
    6, 60, "[H]elp screen\r\r[A]lt-keys\r\r[C]trl-keys\r\r[M]ouse help\r\r[Esc]  Abort\r",
    6, 5, 432, 632, 48, 112, "HACM ", helpAct, nullptr, true};

} // namespace

void setMenu(Program& p) { runPopup(p, setPopup); }
void helpMenu(Program& p) { runPopup(p, helpPopup); }

} // namespace qm
