// The whole list screen, rebuilt: cleared, the directory scanned from its first page, the
// frame, menu bar, path bar and status line drawn around it.
#include "filelist/fileList.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

void fullRedraw(Program& p) {
    ScreenState& s = p.screen;
    bool again = false;
    do {
        p.fileList.foundCount = 0;
        s.barColour = p.settings.markColour;

        setWindow(p, 0, 0, 79, 24);
        s.textAttr = p.settings.normalColour;
        clearWindow(p);
        setWindow(p, 0, 0, 79, 2);
        drawFrame(p);

        again = scanDirectory(p);  // after a drive error it asks for the whole redraw again
    } while (again);

    drawListFrame(p);
    drawPathBar(p);
    if (p.fileList.pageFull) moreNotice(p);

    placeListCursor(p);
    mouseListArea(p);
}

}  // namespace qm
