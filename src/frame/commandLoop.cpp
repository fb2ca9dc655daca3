// The command loop: the list takes keys and clicks until one names a command; the loop opens
// the menu of that command, starts the job a menu asked for, and walks the menu ring when a
// menu was left sideways.
#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "frame/frame.h"
#include "fileops/fileOps.h"
#include "print/print.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"
#include "setup/setup.h"
#include "viewer/viewer.h"

namespace qm {

namespace {

enum Menu : uint8_t {
    none = 0, view = menuNumber::view, print = menuNumber::print, file = menuNumber::file,
    redirect = menuNumber::redirect, drive = menuNumber::drive, dir = menuNumber::dir,
    set = menuNumber::set, help = menuNumber::help, quit = menuNumber::quit
};

Menu menuForCode(uint8_t code) {
    switch (code) {
    case 'V': return view;
    case 'P': return print;
    case 'F': return file;
    case 'R': return redirect;
    case 'X': return drive;
    case 'D': return dir;
    case 'S': return set;
    case 'H': return help;
    case key::chr::esc: return quit;
    default: return none;
    }
}

// The neighbour named by nextMenu when it is one of the two the menu may hop to.
Menu neighbourAsked(const Program& p, Menu left, Menu right) {
    if (p.cmd.nextMenu == left) return left;
    if (p.cmd.nextMenu == right) return right;
    return none;
}

// Runs one menu of the ring with its follow-up; returns the neighbour to open next, or none.
// `quitting` is set when the quit dialog was answered Yes.
Menu runMenu(Program& p, Menu menu, bool& quitting) {
    CommandState& c = p.cmd;
    switch (menu) {
    case view:
        if (viewMenu(p) == ViewChoice::viewer) {
            runViewer(p);
            return none;
        }
        return neighbourAsked(p, print, quit);
    case print:
        if (printMenu(p) == JobChoice::startJob && runPrintJob(p)) fullRedraw(p);
        return neighbourAsked(p, view, file);
    case file: {
        c.filesChanged = 0;
        FileChoice choice = fileMenu(p);
        if (choice == FileChoice::copy || choice == FileChoice::move) {
            copyMoveFiles(p, choice == FileChoice::move ? CopyKind::move : CopyKind::copy);
            if (c.copyDiskFull) diskFullNotice(p);
        }
        if (choice == FileChoice::remove) deleteMarkedFiles(p);
        Menu next = neighbourAsked(p, print, redirect);
        if (next) return next;
        if (c.filesChanged) fullRedraw(p);
        return none;
    }
    case redirect:
        if (redirectMenu(p) == JobChoice::startJob) {
            char name[13] = {};
            readCellName(p, name);
            if (!isPlainDirectory(p, name)) {
                redirectJob(p);
                if (c.redirectRedraw) fullRedraw(p);
                return none;
            }
            notTextFileNotice(p);
        }
        return neighbourAsked(p, file, drive);
    case drive:
        c.currentDrive = p.m.dos().currentDisk();
        if (driveMenu(p) == ListChange::changed) fullRedraw(p);
        return neighbourAsked(p, redirect, dir);
    case dir:
        readCellName(p, p.fileList.nameBuffer);
        if (dirMenu(p) == ListChange::changed) fullRedraw(p);
        return neighbourAsked(p, drive, set);
    case set:
        setMenu(p);
        if (c.refreshRequested) {
            c.refreshRequested = 0;
            fullRedraw(p);
        }
        return neighbourAsked(p, dir, help);
    case help:
        helpMenu(p);
        return neighbourAsked(p, set, quit);
    case quit:
        if (quitDialog(p) == QuitAnswer::yes) {
            quitting = true;
            return none;
        }
        return neighbourAsked(p, view, help);
    case none:
        break;
    }
    return none;
}

} // namespace

void commandLoop(Program& p) {
    CommandState& c = p.cmd;
    for (;;) {
        c.refreshRequested = 0;
        c.pageRangeRequest = 0;
        c.pageRangeMode = 0;
        uint8_t code = listKeyHandler(p);
        if (c.pageRangeRequest == 1) {
            if (runPrintJob(p)) fullRedraw(p);
            continue;
        }
        if (c.refreshRequested) {
            fullRedraw(p);
            continue;
        }
        Menu menu = menuForCode(code);
        if (code == key::chr::enter) {
            // The information display for the entry, which also takes its name; a directory
            // opens the Dir menu, anything else the View menu. Drawn here in the normal
            // colour, the attribute the list's pass ends with (its row 1 divider).
            p.screen.textAttr = p.settings.normalColour;
            showInfo(p);
            if (!p.fileList.infoDisplayOn) clearRow(p, 1, 1, 78, p.settings.listColour);
            menu = isPlainDirectory(p, p.fileList.nameBuffer) ? dir : view;
        }
        bool quitting = false;
        while (menu != none) menu = runMenu(p, menu, quitting);
        if (quitting) return;
    }
}

void diskFullNotice(Program& p) {
    setWindow(p, 1, 1, 78, 3);
    openWindow(p);
    drawFrame(p);
    gotoCell(p, 2, 4);
    writeCoded(p, " DISK FULL! Save not complete.");
    beep(p);
    scrollPause(p);
    // Any key or a fresh click: a button still held is no answer, and the click's button
    // must be up again before the list polls the mouse.
    mouseWaitRelease(p);
    waitKeyOrClick(p);
    mouseWaitRelease(p);
    closeWindow(p);
}

} // namespace qm
