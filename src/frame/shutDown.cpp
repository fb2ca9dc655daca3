// Shut-down after the quit dialog was answered Yes: the start drive, directory, screen and
// keyboard state come back and the settings are written.
#include "frame/dataFile.h"
#include "frame/frame.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

void shutDown(Program& p) {
    if (p.mouse.mousePresent) {
        mouseReset(p);
        mouseHide(p);
    }
    // Undo a directory change that the Dir menu made on the start drive.
    returnToStartDirectory(p);

    clearScreen(p);
    // Below the paper-out notice when the last printer test found the paper out.
    bool paperOut = p.build == Build::biosPrinter && p.cmd.paperOutAtLastTest;
    p.screen.cursorRow = paperOut ? 12 : 5;
    p.screen.cursorCol = 7;
    setHardwareCursor(p);
    showCursor(p);

    // Enters the data directory, writes the file, returns to the start drive and directory.
    saveSettings(p);
    restoreKeyboardFlags(p);
}

}  // namespace qm
