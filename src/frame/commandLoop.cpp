// The command loop: the list takes keys and clicks until one asks for something beyond it;
// the loop opens the menu asked for and starts the job a menu asked for, walking the menu ring
// when a menu was left sideways, or starts the job or screen a key of the list asked for.
#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "frame/frame.h"
#include "fileops/fileOps.h"
#include "print/print.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"
#include "setup/setup.h"
#include "viewer/viewer.h"

namespace qm {

namespace {

enum Menu : uint8_t {
    none = 0,
    view = menuNumber::view,
    print = menuNumber::print,
    file = menuNumber::file,
    redirect = menuNumber::redirect,
    drive = menuNumber::drive,
    dir = menuNumber::dir,
    set = menuNumber::set,
    help = menuNumber::help,
    quit = menuNumber::quit
};

// The neighbour named by nextMenu when it is one of the two the menu may hop to.
Menu neighbourAsked(const Program& p, Menu left, Menu right) {
    if (p.cmd.nextMenu == left) return left;
    if (p.cmd.nextMenu == right) return right;
    return none;
}

// Runs one menu of the ring with its follow-up; returns the neighbour to open next, or none.
// `quitting` is set when the quit dialog was answered Yes.
Menu runMenu(Program& p, Menu menu, bool& quitting) {
    switch (menu) {
    case view:
        if (viewMenu(p) == ViewChoice::viewer) {
            runViewer(p);
            return none;
        }
        return neighbourAsked(p, print, quit);
    case print:
        if (printMenu(p) == JobChoice::startJob && runPrintJob(p, PrintScope::files) == ListChange::changed)
            fullRedraw(p);
        return neighbourAsked(p, view, file);
    case file: {
        ListChange change = ListChange::none;
        FileChoice choice = fileMenu(p);
        if (choice == FileChoice::copy || choice == FileChoice::move) {
            CopyResult copied = copyMoveFiles(p, choice == FileChoice::move ? CopyKind::move : CopyKind::copy);
            if (copied.diskFull) diskFullNotice(p);
            change = copied.list;
        }
        if (choice == FileChoice::remove) change = deleteMarkedFiles(p);
        Menu next = neighbourAsked(p, print, redirect);
        if (next) return next;
        if (change == ListChange::changed) fullRedraw(p);
        return none;
    }
    case redirect:
        if (redirectMenu(p) == JobChoice::startJob) {
            char name[13] = {};
            readCellName(p, name);
            if (!isPlainDirectory(p, name)) {
                if (redirectJob(p) == ListChange::changed) fullRedraw(p);
                return none;
            }
            notTextFileNotice(p);
        }
        return neighbourAsked(p, file, drive);
    case drive:
        if (driveMenu(p) == ListChange::changed) fullRedraw(p);
        return neighbourAsked(p, redirect, dir);
    case dir:
        readCellName(p, p.fileList.nameBuffer);
        if (dirMenu(p) == ListChange::changed) fullRedraw(p);
        return neighbourAsked(p, drive, set);
    case set:
        if (setMenu(p) == ListChange::changed) fullRedraw(p);
        return neighbourAsked(p, dir, help);
    case help: helpMenu(p); return neighbourAsked(p, set, quit);
    case quit:
        if (quitDialog(p) == QuitAnswer::yes) {
            quitting = true;
            return none;
        }
        return neighbourAsked(p, view, help);
    case none: break;
    }
    return none;
}

// The job or screen a key or a click of the list asked for; the list goes on afterwards.
void runListAsk(Program& p, ListAsk ask) {
    switch (ask) {
    case ListAsk::printPageRange:
        if (runPrintJob(p, PrintScope::pageRange) == ListChange::changed) fullRedraw(p);
        break;
    case ListAsk::altKeysHelp: keyHelpScreen(p, KeyScreen::altKeys); break;
    case ListAsk::ctrlKeysHelp: keyHelpScreen(p, KeyScreen::ctrlKeys); break;
    case ListAsk::mouseHelp: keyHelpScreen(p, KeyScreen::mouse); break;
    case ListAsk::mouseSpeed: mouseSpeedPrompt(p); break;
    case ListAsk::mouseButtons: toggleMouseButtons(p); break;
    case ListAsk::lineNumbers: toggleLineNumbers(p); break;
    case ListAsk::colourSetup: colourSetup(p); break;  // the list is rebuilt when it goes on
    case ListAsk::deleteFile: deleteFileUnderCursor(p); break;
    case ListAsk::pageCounts: previewFromList(p); break;
    case ListAsk::menu: break;
    }
}

}  // namespace

void commandLoop(Program& p) {
    ListResume resume = ListResume::newPass;
    for (;;) {
        ListRequest asked = listKeyHandler(p, resume);
        resume = asked.resume;
        if (asked.ask != ListAsk::menu) {
            runListAsk(p, asked.ask);
            continue;
        }
        bool quitting = false;
        for (Menu menu = Menu(asked.menu); menu != none;) menu = runMenu(p, menu, quitting);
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

}  // namespace qm
