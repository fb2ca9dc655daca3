// The pop-ups of the menu ring that run on the common menu behaviour: View, Print, File,
// Redirect, Set and Help, each a table of its window, tab, items and keys, with its items'
// actions. The Drive and Dir menus are the file list's (filelist/driveMenu.cpp, dirMenu.cpp);
// the quit dialog is the frame's.
#include "filelist/laterScreens.h"
#include "frame/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

// ---- View (1): item 1 asks the command loop for the viewer. Its mouse test is its own. ----

bool viewAct(Program& p, uint8_t item) {
    if (item == 1) p.cmd.nextMenu = menuNumber::viewer;
    return true;
}

uint8_t viewClick(Program& p) {
    const MouseState& ms = p.mouse;
    if (ms.pointerX == ms.limitLeft) {
        p.cmd.nextMenu = menuNumber::leftOf(menuNumber::view);
        return closeMenu;
    }
    if (ms.pointerX == ms.limitRight) {
        p.cmd.nextMenu = menuNumber::rightOf(menuNumber::view);
        return closeMenu;
    }
    return ms.pointerY / 8 == 6 ? 1 : 2;
}

const PopupMenu viewPopup{
    menuNumber::view, 0, 4, 17, 10, 0, "\xba       \xc8",
    6, 2, "[V]iew file\r\r[Esc]  Abort\r", 6, 2,
    0, 136, 48, 64, "V ", viewAct, viewClick, false};

// ---- Print (2): the window and the start of a print job. The settings items of the print
// menu come with the printing work; until then they do nothing. ----

bool printAct(Program& p, uint8_t item) {
    if (item != 1) return false;
    p.cmd.jobRequest = 1;
    return true;
}

// Its pointer area reaches up to the pitch row (row 5); the items stand from row 8.
uint8_t printClick(Program& p) {
    const MouseState& ms = p.mouse;
    if (ms.pointerX == ms.limitLeft) {
        p.cmd.nextMenu = menuNumber::leftOf(menuNumber::print);
        return closeMenu;
    }
    if (ms.pointerX == ms.limitRight) {
        p.cmd.nextMenu = menuNumber::rightOf(menuNumber::print);
        return closeMenu;
    }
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

// ---- File (3): copy, move or delete of the marked files, as requests for the loop. ----

bool fileAct(Program& p, uint8_t item) {
    CommandState& c = p.cmd;
    switch (item) {
    case 1: c.copyMoveChosen = 1; break;
    case 2:
        c.copyMoveChosen = 1;
        c.moveChosen = 1;
        break;
    case 3: c.deleteChosen = 1; break;
    default: break;
    }
    return true;
}

const PopupMenu filePopup{
    menuNumber::file, 15, 4, 45, 15, 16, "\xbc      \xc8",
    7, 16,
    "  [C]opy   mark files\r\r  [M]ove   mark files\r\r  [D]elete mark files\r\r  [Esc]    Abort",
    7, 4, 120, 360, 56, 104, "CMD ", fileAct, nullptr, false};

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
    static const HelpScreen screens[] = {HelpScreen::main, HelpScreen::altKeys,
                                         HelpScreen::ctrlKeys, HelpScreen::mouse};
    if (item >= 1 && item <= 4) showHelpScreen(p, screens[item - 1]);
    return false;
}

const PopupMenu helpPopup{
    menuNumber::help, 54, 4, 79, 16, 61, "\xbc      \xc8",
    6, 60, "[H]elp screen\r\r[A]lt-keys\r\r[C]trl-keys\r\r[M]ouse help\r\r[Esc]  Abort\r",
    6, 5, 432, 632, 48, 112, "HACM ", helpAct, nullptr, true};

} // namespace

void viewMenu(Program& p) { runPopup(p, viewPopup); }

void printMenu(Program& p) {
    p.cmd.jobRequest = 0;
    runPopup(p, printPopup);
}

void fileMenu(Program& p) { runPopup(p, filePopup); }

void redirectMenu(Program& p) {
    p.cmd.jobRequest = 0;
    runPopup(p, redirectPopup);
}

void setMenu(Program& p) { runPopup(p, setPopup); }
void helpMenu(Program& p) { runPopup(p, helpPopup); }

} // namespace qm
