// listKeyHandler: the list screen's passes. Each pass repaints the cursor and the information
// display, then polls the mouse and the keyboard in turn until a key or a click gives an
// action: a cursor move or toggle (a new pass) or a command for the command loop (return).
#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "fileops/fileOps.h"
#include "print/print.h"
#include "program/program.h"
#include "setup/setup.h"
#include "machine/machine.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

using key::chr::enter;
using key::chr::esc;
using key::chr::space;

// What a key or click asks of the handler.
struct Outcome {
    bool leave;      // return `code` to the command loop; otherwise a new pass
    uint8_t code;
};
constexpr Outcome newPass{false, 0};
Outcome leaveWith(uint8_t code) { return {true, code}; }

void beginPass(Program& p) {
    const SettingsBlock& st = p.settings;
    restoreListCursor(p);
    numLockOff(p);
    p.cmd.pageRangeRequest = 0;
    mouseShow(p);
    drawImitateField(p);
    paintCell(p, st.cursorColour);
    if (p.fileList.infoDisplayOn) {
        p.screen.textAttr = st.cursorColour;
        showInfo(p);
        showFreeSpace(p);
    }
    mouseHide(p);
    writePlain(p, 1, 38, "\xba", st.normalColour);  // the information display covers it
    mouseShow(p);
    restoreListCursor(p);
    setHardwareCursor(p);
}

// Space and the mark button: mark or unmark, then either wait for the button to come up (one
// mark per click) or move on to the next file with the pointer following.
void markAction(Program& p) {
    toggleMark(p);
    if (p.settings.autoMarkAdvance != 1) {
        mouseWaitRelease(p);
        return;
    }
    cellRight(p);
    cellToPointer(p, p.screen.cursorRow, p.screen.cursorCol);
    mouseMoveTo(p);
}

// The letter of the menu bar cell under the pointer (a separator counts to its right), or 0.
uint8_t menuBarLetter(uint16_t x) {
    static const struct { uint16_t below; uint8_t letter; } cells[] = {
        {64, 'V'}, {128, 'P'}, {184, 'F'}, {304, 'R'}, {384, 'X'},
        {432, 'D'}, {488, 'S'}, {544, 'H'}, {625, 'Q'},
    };
    for (const auto& c : cells)
        if (x < c.below) return c.letter;
    return 0;
}

enum class Hit { miss, moved, secondClick };

// The cursor jumps to the entry under the pointer; an empty cell leaves it where it was.
Hit fileListHit(Program& p) {
    const SettingsBlock& st = p.settings;
    uint8_t oldRow = p.fileList.listRow, oldCol = p.fileList.listCol;
    mouseHide(p);
    restoreListCursor(p);
    paintCell(p, st.normalColour);
    uint8_t row = 0, col = 0;
    pointerToCell(p, row, col);
    Hit hit = Hit::miss;
    if (row > 4 && row <= fileTable::lastRow) {
        col = col < 14 ? 1 : col < 27 ? 14 : col < 40 ? 27 : col < 53 ? 40 : col < 66 ? 53 : 66;
        gotoCell(p, row, col);
        char name[13];
        readCellName(p, name);
        if (uint8_t(name[0]) > 0x20) {
            hit = row == oldRow && col == oldCol ? Hit::secondClick : Hit::moved;
            p.fileList.listRow = row;
            p.fileList.listCol = col;
        }
    }
    restoreListCursor(p);
    paintCell(p, st.cursorColour);
    mouseShow(p);
    return hit;
}

// A left click on row 24 switches the field or indicator under the pointer.
void statusLineClick(Program& p) {
    uint16_t x = p.mouse.pointerX;
    switch (x) {
    case 560:
        toggleCursorBlink(p);
        restoreListCursor(p);
        paintCell(p, p.settings.cursorColour);
        break;
    case 576: toggleSound(p); break;
    case 592: toggleAutoMark(p); break;
    case 624: toggleFilter(p); break;
    case 608: toggleLineNumbers(p); break;
    default: break;
    }
    if (x < 8) {
    } else if (x <= 96) {
        stepPrintMode(p);
    } else if (x == 104 || x == 216 || x == 328) {
    } else if (x <= 208) {
        toggleHeaderQuiet(p);
    } else if (x <= 320) {
        toggleImitate(p);
    } else if (x <= 544) {
        toggleBoxGraphics(p);
    }
    mouseWaitRelease(p);
    drawStatusLine(p);
    restoreListCursor(p);
    setHardwareCursor(p);
    mouseShow(p);
}

Outcome characterKey(Program& p, uint8_t ch) {
    ch = upcase(ch);
    if (ch == 'Q') ch = esc;
    switch (ch) {
    case esc: return leaveWith(esc);
    case key::chr::ctrl('A'): keyHelpScreen(p, KeyScreen::ctrlKeys); break;
    case key::chr::ctrl('B'): toggleMouseButtons(p); break;
    case key::chr::ctrl('F'): toggleFilter(p); break;
    case key::chr::ctrl('N'): toggleLineNumbers(p); break;
    case key::chr::ctrl('S'): mouseSpeedPrompt(p); break;
    case key::chr::ctrl('P'):
        p.cmd.pageRangeMode = 1;
        p.cmd.pageRangeRequest = 1;
        break;
    case key::chr::ctrl('R'): p.cmd.refreshRequested = 1; break;
    case space:
        if (p.fileList.foundCount == 0) break;
        markAction(p);
        return newPass;
    case 'I': toggleImitate(p); break;
    default: break;
    }
    return leaveWith(ch);
}

void endKey(Program& p) {
    FileListState& fl = p.fileList;
    paintCell(p, p.settings.normalColour);
    for (int i = 0; i < 23; ++i) {
        cellDown(p);
        if (fl.bottomReached) break;
    }
    for (int i = 0; i < 6; ++i) {
        cellRight(p);
        if (fl.endReached) break;
    }
}

Outcome extendedKey(Program& p, uint8_t scanCode) {
    const SettingsBlock& st = p.settings;
    switch (scanCode) {
    case key::scan::f(1):
    case key::scan::f(2):
    case key::scan::f(3):
        p.settings.printMode = uint8_t(scanCode - key::scan::f(1) + 1);
        drawListFrame(p);
        return newPass;
    case key::scan::f(10): keyHelpScreen(p, KeyScreen::mouse); return leaveWith(0);
    case key::letterScan('A'): keyHelpScreen(p, KeyScreen::altKeys); return newPass;
    case key::letterScan('B'): toggleBoxGraphics(p); return leaveWith(0);
    case key::letterScan('C'):
        p.cmd.refreshRequested = 0;
        colourSetup(p);
        return leaveWith(0);
    case key::letterScan('D'):
        beep(p);
        deleteFileUnderCursor(p);
        return leaveWith(0);
    case key::letterScan('F'): toggleCursorBlink(p); return newPass;
    case key::letterScan('I'):
        p.fileList.infoDisplayOn = p.fileList.infoDisplayOn ? 0 : 1;
        if (!p.fileList.infoDisplayOn) clearRow(p, 1, 1, 78, st.listColour);
        return newPass;
    case key::letterScan('M'): toggleAutoMark(p); return leaveWith(0);
    case key::letterScan('P'): previewFromList(p); return leaveWith(0);
    case key::letterScan('S'): toggleSound(p); return leaveWith(0);
    case key::scan::pgDn:
        // A fresh page puts the cursor on its first cell; a PgDn that cannot page leaves it
        // where it stood.
        nextPage(p);
        p.fileList.listRow = p.screen.cursorRow;
        p.fileList.listCol = p.screen.cursorCol;
        drawListFrame(p);
        return leaveWith(0);
    case key::scan::right: cellRight(p); return newPass;
    case key::scan::left: cellLeft(p); return newPass;
    case key::scan::up:
        if (p.screen.cursorRow > fileTable::firstRow) cellUp(p);
        return newPass;
    case key::scan::down: cellDown(p); return newPass;
    case key::scan::home:
        paintCell(p, st.normalColour);
        placeListCursor(p);
        return newPass;
    case key::scan::end: endKey(p); return newPass;
    default: return newPass;
    }
}

// The held buttons the list acts on: the left one on a menu bar letter and on the status
// line, either one on the list itself.
bool listActsOn(const MouseState& ms) {
    if (ms.pointerY <= 24) return ms.leftDown == 1 && menuBarLetter(ms.pointerX) != 0;
    if (ms.pointerY >= 192) return ms.leftDown == 1;
    return leftOrRightDown(ms);
}

// Waits for a key or a click and gives its action.
Outcome waitForAction(Program& p) {
    MouseState& ms = p.mouse;
    for (;;) {
        Input input = nextInput(p, listActsOn);
        if (!input.click) {
            mouseHide(p);
            restoreListCursor(p);
            uint8_t ch = charOf(input.key);
            if (!isExtended(input.key)) return characterKey(p, ch);
            return extendedKey(p, scanOf(input.key));
        }
        if (ms.pointerY <= 24) {
            mouseHide(p);
            return characterKey(p, menuBarLetter(ms.pointerX));
        }
        if (ms.pointerY >= 192) {
            statusLineClick(p);
        } else if (ms.rightDown == 1) {
            if (p.settings.autoMarkAdvance == 1) scrollPause(p);
            fileListHit(p);
            restoreListCursor(p);
            return characterKey(p, space);
        } else {
            Hit hit = fileListHit(p);
            mouseWaitRelease(p);
            if (hit == Hit::secondClick) return leaveWith(enter);
            return newPass;
        }
    }
}

} // namespace

uint8_t listKeyHandler(Program& p) {
    for (;;) {
        beginPass(p);
        Outcome outcome = waitForAction(p);
        if (!outcome.leave) continue;
        restoreListCursor(p);
        if (outcome.code != esc) mouseShow(p);
        return outcome.code;
    }
}

} // namespace qm
