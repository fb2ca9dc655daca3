// The File menu: copy, move or delete of the marked files, as requests for the command loop.
#include "fileops/fileOps.h"
#include "program/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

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

} // namespace

void fileMenu(Program& p) { runPopup(p, filePopup); }

} // namespace qm
