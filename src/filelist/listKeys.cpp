// listKeyHandler: the list screen's passes. Each pass repaints the cursor and the information
// display, then polls the mouse and the keyboard in turn until a key or a click gives an
// action: one of the list's own (a cursor move, a mark, a toggle: a new pass) or a request
// for the command loop (return). The keys and the click zones are tables.
#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "filelist/listLayout.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

using key::chr::enter;
using key::chr::esc;
using key::chr::space;

// What a key or a click comes to: nothing (a new pass), or a request for the command loop.
using Step = std::optional<ListRequest>;
constexpr Step newPass = std::nullopt;

void beginPass(Program& p) {
    const SettingsBlock& st = p.settings;
    restoreListCursor(p);
    numLockOff(p);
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

// The list is left: its cursor back in place and the pointer shown again, but for the quit
// dialog, which opens with it hidden.
void leaveList(Program& p, bool showPointer = true) {
    restoreListCursor(p);
    if (showPointer) mouseShow(p);
}

Step leaveFor(Program& p, ListRequest request) {
    leaveList(p, request.ask != ListAsk::menu || request.menu != menuNumber::quit);
    return request;
}

Step leaveForMenu(Program& p, uint8_t menu) { return leaveFor(p, {.menu = menu}); }

// A request that stops the list where it stands; it goes on as `resume` says.
Step ask(ListAsk what, ListResume resume = ListResume::newPass) {
    return ListRequest{.ask = what, .resume = resume};
}

// The whole list screen rebuilt (Ctrl-R, and after the colour setup), left first as for a menu.
void rebuildList(Program& p) {
    leaveList(p);
    fullRedraw(p);
}

// Enter or a second click: the information display for the entry, which also takes its name;
// a directory opens the Dir menu, anything else the View menu. Drawn in the normal colour, the
// attribute the pass ends with (its row 1 divider).
Step openEntry(Program& p) {
    leaveList(p);
    p.screen.textAttr = p.settings.normalColour;
    showInfo(p);
    if (!p.fileList.infoDisplayOn) clearRow(p, 1, 1, 78, p.settings.listColour);
    return ListRequest{.menu = isPlainDirectory(p, p.fileList.nameBuffer) ? menuNumber::dir : menuNumber::view};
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

void markKey(Program& p) {
    if (p.fileList.foundCount != 0) markAction(p);
}

void choosePrintMode(Program& p, uint8_t mode) {
    p.settings.printMode = mode;
    drawListFrame(p);
}

void toggleInfoDisplay(Program& p) {
    p.fileList.infoDisplayOn = p.fileList.infoDisplayOn ? 0 : 1;
    if (!p.fileList.infoDisplayOn) clearRow(p, 1, 1, 78, p.settings.listColour);
}

// A fresh page puts the cursor on its first cell; a PgDn that cannot page leaves it where it
// stood.
void pageDown(Program& p) {
    nextPage(p);
    p.fileList.listRow = p.screen.cursorRow;
    p.fileList.listCol = p.screen.cursorCol;
    drawListFrame(p);
}

void cursorUp(Program& p) {
    if (p.screen.cursorRow > fileTable::firstRow) cellUp(p);
}

void cursorHome(Program& p) {
    paintCell(p, p.settings.normalColour);
    placeListCursor(p);
}

void cursorEnd(Program& p) {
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

// A key of the list: the list's own action (then a new pass) or, without one, a request,
// made from where the list stands or once it is left.
struct KeyRow {
    uint8_t code;  // the character, or the scan code of an extended key
    void (*act)(Program& p) = nullptr;
    ListAsk ask = ListAsk::menu;
    ListResume resume = ListResume::newPass;
    bool leaves = false;
};

// Character keys, upper-cased; the menu letters, Q, Esc and Enter besides.
const KeyRow characterKeys[] = {
    {.code = key::chr::ctrl('A'), .ask = ListAsk::ctrlKeysHelp},
    {.code = key::chr::ctrl('B'), .ask = ListAsk::mouseButtons},
    {.code = key::chr::ctrl('F'), .act = toggleFilter},
    {.code = key::chr::ctrl('N'), .ask = ListAsk::lineNumbers},
    {.code = key::chr::ctrl('P'), .ask = ListAsk::printPageRange, .leaves = true},
    {.code = key::chr::ctrl('R'), .act = rebuildList},
    {.code = key::chr::ctrl('S'), .ask = ListAsk::mouseSpeed},
    {.code = space, .act = markKey},
    {.code = 'I', .act = toggleImitate},
};

const KeyRow extendedKeys[] = {
    {.code = key::scan::f(1), .act = [](Program& p) { choosePrintMode(p, 1); }},
    {.code = key::scan::f(2), .act = [](Program& p) { choosePrintMode(p, 2); }},
    {.code = key::scan::f(3), .act = [](Program& p) { choosePrintMode(p, 3); }},
    {.code = key::scan::f(10), .ask = ListAsk::mouseHelp},
    {.code = key::letterScan('A'), .ask = ListAsk::altKeysHelp},
    {.code = key::letterScan('B'), .act = toggleBoxGraphics},
    {.code = key::letterScan('C'), .ask = ListAsk::colourSetup, .resume = ListResume::rebuilt},
    {.code = key::letterScan('D'), .ask = ListAsk::deleteFile},
    {.code = key::letterScan('F'), .act = toggleCursorBlink},
    {.code = key::letterScan('I'), .act = toggleInfoDisplay},
    {.code = key::letterScan('M'), .act = toggleAutoMark},
    {.code = key::letterScan('P'), .ask = ListAsk::pageCounts},
    {.code = key::letterScan('S'), .act = toggleSound},
    {.code = key::scan::pgDn, .act = pageDown},
    {.code = key::scan::right, .act = cellRight},
    {.code = key::scan::left, .act = cellLeft},
    {.code = key::scan::up, .act = cursorUp},
    {.code = key::scan::down, .act = cellDown},
    {.code = key::scan::home, .act = cursorHome},
    {.code = key::scan::end, .act = cursorEnd},
};

Step keyStep(Program& p, std::span<const KeyRow> rows, uint8_t code) {
    for (const KeyRow& row : rows) {
        if (row.code != code) continue;
        if (row.leaves) return leaveFor(p, {.ask = row.ask, .resume = row.resume});
        if (!row.act) return ask(row.ask, row.resume);
        row.act(p);
        return newPass;
    }
    return newPass;
}

// The place in the ring of the menu a menu bar letter opens, or 0.
uint8_t menuOfLetter(uint8_t ch) {
    size_t at = std::string_view(listLayout::menuLetters).find(char(ch));
    return at == std::string_view::npos ? 0 : uint8_t(at + 1);
}

Step characterKey(Program& p, uint8_t ch) {
    ch = upcase(ch);
    if (ch == 'Q' || ch == esc) return leaveForMenu(p, menuNumber::quit);
    if (ch == enter) return openEntry(p);
    if (uint8_t menu = menuOfLetter(ch)) return leaveForMenu(p, menu);
    return keyStep(p, characterKeys, ch);
}

// The letter of the menu bar cell under the pointer (a divider counts to its right), or 0 past
// the Quit cell, which ends at the list's pointer limit.
uint8_t menuBarLetter(uint16_t x) {
    constexpr uint16_t quitCellEnd = 625;
    for (size_t i = 0; i < std::size(listLayout::menuDividers); ++i)
        if (x < pixelOf(listLayout::menuDividers[i])) return uint8_t(listLayout::menuLetters[i]);
    return x < quitCellEnd ? uint8_t('Q') : 0;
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
    if (row >= fileTable::firstRow && row <= fileTable::lastRow) {
        // The cell whose columns hold the pointer; the last one reaches to the screen's edge.
        int cell = std::min((col - fileTable::firstCol) / fileTable::cellWidth,
                            (fileTable::lastCol - fileTable::firstCol) / fileTable::cellWidth);
        col = uint8_t(fileTable::firstCol + cell * fileTable::cellWidth);
        gotoCell(p, row, col);
        char name[13];
        readCellName(p, name);
        if (uint8_t(name[0]) > ' ') {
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

void blinkClick(Program& p) {
    toggleCursorBlink(p);
    restoreListCursor(p);
    paintCell(p, p.settings.cursorColour);
}

// The status line's fields by the pointer's x: each from its left divider up to the left edge
// of its last column (the box graphics label up to the divider at column 68). The dividers
// themselves, and what lies left of the first field, take no click.
struct StatusField {
    uint16_t lastX;
    void (*act)(Program& p);
};
const StatusField statusFields[] = {
    {pixelOf(listLayout::headerDivider - 1), stepPrintMode},
    {pixelOf(listLayout::imitateDivider - 1), toggleHeaderQuiet},
    {pixelOf(listLayout::boxDivider - 1), toggleImitate},
    {pixelOf(listLayout::lastDivider), toggleBoxGraphics},
};
constexpr uint16_t statusDividers[] = {pixelOf(listLayout::headerDivider), pixelOf(listLayout::imitateDivider),
                                       pixelOf(listLayout::boxDivider)};

// The indicators, each at the left edge of its own column only: the list's own action, or
// without one a request.
struct Indicator {
    uint8_t col;
    void (*act)(Program& p) = nullptr;
    ListAsk ask = ListAsk::menu;
};
const Indicator indicators[] = {
    {.col = listLayout::blinkCol, .act = blinkClick},
    {.col = listLayout::soundCol, .act = toggleSound},
    {.col = listLayout::autoMarkCol, .act = toggleAutoMark},
    {.col = listLayout::lineNumberCol, .ask = ListAsk::lineNumbers},
    {.col = listLayout::filterCol, .act = toggleFilter},
};

// After a left click on the status line: the button up again, the line redrawn.
void finishStatusLineClick(Program& p) {
    mouseWaitRelease(p);
    drawStatusLine(p);
    restoreListCursor(p);
    setHardwareCursor(p);
    mouseShow(p);
}

// A left click on the status line switches the field or indicator under the pointer, and the
// pass waits on (a request stops the click before the button is waited for).
Step statusLineClick(Program& p) {
    uint16_t x = p.mouse.pointerX;
    for (const Indicator& indicator : indicators) {
        if (x != pixelOf(indicator.col)) continue;
        if (!indicator.act) return ask(indicator.ask, ListResume::clickFinished);
        indicator.act(p);
    }
    if (x >= pixelOf(1) &&
        std::find(std::begin(statusDividers), std::end(statusDividers), x) == std::end(statusDividers)) {
        for (const StatusField& field : statusFields) {
            if (x > field.lastX) continue;
            field.act(p);
            break;
        }
    }
    finishStatusLineClick(p);
    return std::nullopt;  // no new pass: the same one waits on
}

// The held buttons the list acts on: the left one on a menu bar letter and on the status
// line, either one on the list itself.
bool listActsOn(const MouseState& ms) {
    if (ms.pointerY <= pixelOf(listLayout::menuBarRow)) return ms.leftDown == 1 && menuBarLetter(ms.pointerX) != 0;
    if (ms.pointerY >= pixelOf(listLayout::statusRow)) return ms.leftDown == 1;
    return leftOrRightDown(ms);
}

// Waits for a key or a click and gives what it comes to; a click on the status line is
// handled and the wait goes on.
Step waitForAction(Program& p) {
    MouseState& ms = p.mouse;
    for (;;) {
        Input input = nextInput(p, listActsOn);
        if (!input.click) {
            mouseHide(p);
            restoreListCursor(p);
            uint8_t ch = charOf(input.key);
            if (!isExtended(input.key)) return characterKey(p, ch);
            return keyStep(p, extendedKeys, scanOf(input.key));
        }
        if (ms.pointerY <= pixelOf(listLayout::menuBarRow)) {
            mouseHide(p);
            return characterKey(p, menuBarLetter(ms.pointerX));
        }
        if (ms.pointerY >= pixelOf(listLayout::statusRow)) {
            if (Step asked = statusLineClick(p)) return asked;
        } else if (ms.rightDown == 1) {
            if (p.settings.autoMarkAdvance == 1) scrollPause(p);
            fileListHit(p);
            restoreListCursor(p);
            return characterKey(p, space);
        } else {
            Hit hit = fileListHit(p);
            mouseWaitRelease(p);
            if (hit == Hit::secondClick) return openEntry(p);
            return newPass;
        }
    }
}

}  // namespace

ListRequest listKeyHandler(Program& p, ListResume resume) {
    bool waitOn = false;
    switch (resume) {
    case ListResume::newPass: break;
    case ListResume::rebuilt: rebuildList(p); break;
    case ListResume::clickFinished:
        finishStatusLineClick(p);
        waitOn = true;
        break;
    }
    for (;;) {
        if (!waitOn) beginPass(p);
        waitOn = false;
        if (Step asked = waitForAction(p)) return *asked;
    }
}

}  // namespace qm
