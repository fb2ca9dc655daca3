// The File menu: copy, move or delete of the marked files, as its answer to the command loop.
#include "fileops/fileOps.h"
#include "program/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

// Every item closes the menu; which one was chosen is the menu's answer.
bool fileAct(Program&, uint8_t) { return true; }

const PopupMenu filePopup{
    .number = menuNumber::file, .left = 15, .top = 4, .right = 45, .bottom = 15,
    .tabCol = 16, .tab = "\xbc      \xc8",
    .textRow = 7, .textCol = 16,
    .text = "  [C]opy   mark files\r\r  [M]ove   mark files\r\r  [D]elete mark files\r\r"
            "  [Esc]    Abort",
    .firstItemRow = 7, .itemCount = 4,
    .areaLeft = 120, .areaRight = 360, .areaTop = 56, .areaBottom = 104,
    .letters = "CMD ", .act = fileAct};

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
