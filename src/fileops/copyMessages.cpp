// The questions and messages of copy and move, each in its own window over the list.
#include "fileops/copyMoveParts.h"
#include "fileops/fileOps.h"
#include "machine/machine.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr unsigned messagePause = 20;  // busyPause units a message stands without a key

// Rows 1 to 3 over the whole width, cleared in the highlight colour.
void openTopWindow(Program& p) {
    setWindow(p, 1, 1, 78, 3);
    p.screen.textAttr = p.settings.hiliteColour;
    openWindow(p);
}

// The framed message window below the progress line, its text at row 6, column 9.
void openMessageWindow(Program& p) {
    setWindow(p, 1, 5, 78, 7);
    p.screen.textAttr = p.settings.hiliteColour;
    openWindow(p);
    drawFrame(p);
    gotoCell(p, 6, 9);
}

uint8_t keyAnswer(Program& p) { return upcase(charOf(readKey(p))); }

}  // namespace

void cannotCopyToItself(Program& p) {
    p.screen.textAttr = p.settings.hiliteColour;
    gotoCell(p, 2, 3);
    writeCoded(p, "Cannot copy file to itself!");
    beep(p);
    busyPause(p, messagePause);
}

ReadAnswer readErrorQuestion(Program& p, uint16_t code) {
    const bool dosPrinter = p.build == Build::dosPrinter;
    openTopWindow(p);
    gotoCell(p, 2, 3);
    switch (code) {
    case dosErrFileNotFound: writeCoded(p, "Can't find file!"); break;
    case dosErrPathNotFound: writeCoded(p, "Path not found!"); break;
    default: writeCoded(p, dosPrinter ? "Read Error!" : "Read Error! "); break;
    }
    // The second build puts the choice on the row below, from the window's left edge.
    writeCoded(p, dosPrinter ? "\r[N]ext file     [Q]uit" : " [N]ext file     [Q]uit");
    ReadAnswer answer;
    for (;;) {
        uint8_t key = keyAnswer(p);
        if (key == 'N') {
            answer = ReadAnswer::next;
            break;
        }
        if (key == 'Q' || key == key::chr::esc) {
            answer = ReadAnswer::quit;
            break;
        }
    }
    closeWindow(p);
    return answer;
}

uint8_t overwriteQuestion(Program& p) {
    openMessageWindow(p);
    writeCoded(p, " File Exist!  Overwrite? (y/n)");
    uint8_t key;
    do key = keyAnswer(p);
    while (key != 'Y' && key != 'N' && key != key::chr::esc);
    closeWindow(p);
    return key;
}

void noRoomMessage(Program& p) {
    openMessageWindow(p);
    writeCoded(p, p.fileOps.moving ? "No room to move file!" : "No room! File not copied.");
    beep(p);
    busyPause(p, messagePause);
    closeWindow(p);
}

const char* writeErrorText(uint16_t extendedCode, uint16_t failedCode) {
    switch (extendedCode) {
    case dosErrFileNotFound: return "Can't find file!";
    case dosErrPathNotFound: return "Path not found!";
    case dosErrAccessDenied: return "No Access";
    case dosErrInvalidDrive: return "Incorrect Drive";
    case dosErrWriteProtect: return "Write Protect!";
    case dosErrNotReady: return "Drive not ready!";
    case dosErrWriteFault: return "Write Fault!";
    default: break;
    }
    return failedCode == dosErrAccessDenied ? "WRITE PROTECT ON  " : "WRITE ERROR!   Disk in drive? ";
}

void writeErrorMessage(Program& p, uint16_t failedCode) {
    const char* text = writeErrorText(p.m.dos().extendedError().code, failedCode);
    openTopWindow(p);
    gotoCell(p, 2, 3);
    writeCoded(p, text);
    // A fresh key or click: a button still held is no answer.
    mouseWaitRelease(p);
    waitKeyOrClick(p);
    mouseWaitRelease(p);
    closeWindow(p);
}

}  // namespace qm
