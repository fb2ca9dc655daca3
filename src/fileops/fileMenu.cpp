// The File menu: copy, move or delete of the marked files, as its answer to the command loop.
#include "fileops/fileOps.h"
#include "program/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

// Every item closes the menu; which one was chosen is the menu's answer.
const MenuItem fileItems[] = {
    {.label = "  [C]opy   mark files", .letter = 'C', .action = chooseItem},
    {.label = "  [M]ove   mark files", .letter = 'M', .action = chooseItem},
    {.label = "  [D]elete mark files", .letter = 'D', .action = chooseItem},
    {.label = "  [Esc]    Abort"},
};

const PopupMenu filePopup{.number = menuNumber::file,
                          .left = 15,
                          .top = 4,
                          .right = 45,
                          .bottom = 15,
                          .tabCol = 16,
                          .tab = "\xbc      \xc8",
                          .textCol = 16,
                          .firstItemRow = 7,
                          .items = fileItems,
                          .areaLeft = 120,
                          .areaRight = 360,
                          .areaTop = 56,
                          .areaBottom = 104};

}  // namespace

FileChoice fileMenu(Program& p) {
    switch (runPopup(p, filePopup)) {
    case 1: return FileChoice::copy;
    case 2: return FileChoice::move;
    case 3: return FileChoice::remove;
    default: return FileChoice::none;
    }
}

}  // namespace qm
