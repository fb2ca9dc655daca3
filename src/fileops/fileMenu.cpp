// The File menu: copy, move or delete of the marked files, as its answer to the command loop.
#include "fileops/fileOps.h"
#include "program/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

// Every item closes the menu; which one was chosen is the menu's answer.
bool fileAct(Program&, uint8_t) { return true; }

const PopupMenu filePopup{
    menuNumber::file, 15, 4, 45, 15, 16, "\xbc      \xc8",
    7, 16,
    "  [C]opy   mark files\r\r  [M]ove   mark files\r\r  [D]elete mark files\r\r  [Esc]    Abort",
    7, 4, 120, 360, 56, 104, "CMD ", fileAct, nullptr, false};

} // namespace

FileChoice fileMenu(Program& p) {
    switch (runPopup(p, filePopup)) {
    case 1: return FileChoice::copy;
    case 2: return FileChoice::move;
    case 3: return FileChoice::remove;
    default: return FileChoice::none;
    }
}

} // namespace qm
