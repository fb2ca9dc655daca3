// The Drive menu (menu 5 of the ring): the drive letters in a small list that scrolls when
// there are more than 17, a highlight moved with the arrows or the pointer's row of buttons,
// and the selection of a drive by Enter or by its letter.
#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "program/program.h"
#include "machine/machine.h"
#include "machine/bios/textAttribute.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t firstLetterRow = 7, letterCol = 43;
constexpr uint8_t shownRows = 17;  // rows 7 to 23
constexpr uint8_t left = 32, right = 55;

// The letters shown and the highlighted one, as drive numbers (0 = A). They are the open
// menu's state: selectedItem is the highlighted drive (from 1, for A) and highlightRow its
// row, so the drive on row 7 follows from the two.
struct DriveList {
    uint8_t count;   // logical drives, at most 26
    uint8_t top;     // the drive on row 7
    uint8_t chosen;  // the highlighted drive
    uint8_t row() const { return uint8_t(firstLetterRow + chosen - top); }
};

uint8_t driveCount(const Program& p) {
    uint8_t count = p.fileList.logicalDrives ? p.fileList.logicalDrives : uint8_t(1);
    return count > 26 ? uint8_t(26) : count;
}

DriveList shownList(const Program& p) {
    uint8_t chosen = uint8_t(p.menu.selectedItem - 1);
    return {driveCount(p), uint8_t(chosen - (p.menu.highlightRow - firstLetterRow)), chosen};
}

void writeLetter(Program& p, uint8_t row, uint8_t drive) {
    char text[3] = {char('A' + drive), ':', 0};
    writePlain(p, row, letterCol, text, p.screen.barColour);
}

void writeLetters(Program& p, const DriveList& list) {
    uint8_t rows = list.count < shownRows ? list.count : shownRows;
    mouseHide(p);
    for (uint8_t i = 0; i < rows; ++i) writeLetter(p, uint8_t(firstLetterRow + i), uint8_t(list.top + i));
    mouseShow(p);
}

// Scrolls the letter rows by one; `up` moves the rows up, bringing a letter in at the foot.
void scrollLetters(Program& p, bool up) {
    ScreenState& s = p.screen;
    uint8_t bottom = s.winBottom;
    setWindow(p, 33, firstLetterRow, right, firstLetterRow + shownRows - 1);
    s.textAttr = s.barColour;
    if (up) scrollWindowUp(p);
    else scrollWindowDown(p);
    setWindow(p, left, 4, right, bottom);
}

// Moves the highlight one drive on (Down) or back (Up), around the ends, scrolling the shown
// letters when it would leave them.
void moveHighlight(Program& p, bool down) {
    DriveList list = shownList(p);
    paintRow(p, list.row(), p.screen.barColour);
    uint8_t last = uint8_t(list.count - 1);
    bool scrolls = list.count > shownRows;
    if (down) {
        if (list.chosen == last) {
            list.chosen = 0;
            if (scrolls && list.top != 0) {
                list.top = 0;
                writeLetters(p, list);
            }
        } else {
            ++list.chosen;
            if (list.chosen - list.top >= shownRows) {
                ++list.top;
                scrollLetters(p, true);
                mouseHide(p);
                writeLetter(p, list.row(), list.chosen);
                mouseShow(p);
            }
        }
    } else {
        if (list.chosen == 0) {
            list.chosen = last;
            if (scrolls) {
                list.top = uint8_t(list.count - shownRows);
                writeLetters(p, list);
            }
        } else {
            --list.chosen;
            if (list.chosen < list.top) {
                --list.top;
                scrollLetters(p, false);
                mouseHide(p);
                writeLetter(p, list.row(), list.chosen);
                mouseShow(p);
            }
        }
    }
    paintRow(p, list.row(), p.settings.hiliteColour);
    p.menu.highlightRow = list.row();
    p.menu.selectedItem = uint8_t(list.chosen + 1);
}

// Selects `drive`, which closes the menu; a drive DOS does not take is reported on the
// highlighted row, and the drive of the menu's opening is selected again (the drive current
// before this selection: nothing in the menu selects one before it).
uint8_t choose(Program& p, uint8_t drive) {
    uint8_t driveAtOpening = readCurrentDrive(p);
    selectDrive(p, drive);
    if (readCurrentDrive(p) != drive) {
        mouseHide(p);
        writePlain(p, p.menu.highlightRow, 15, "  Drive Error ", p.settings.hiliteColour);
        mouseShow(p);
        busyPause(p, 100);
        selectDrive(p, driveAtOpening);
        readCurrentDrive(p);
    }
    return closeChosen;
}

uint8_t moveDown(Program& p) {
    moveHighlight(p, true);
    return keyTaken;
}

uint8_t moveUp(Program& p) {
    moveHighlight(p, false);
    return keyTaken;
}

uint8_t chooseHighlighted(Program& p) { return choose(p, uint8_t(p.menu.selectedItem - 1)); }

// The row of buttons under the title, "[\x19] [\x18]  [Enter]", by column. Enter waits for
// the release: the list that follows the choice must not take the held button for a click.
struct DriveButton {
    uint8_t firstCol, lastCol;
    uint8_t (*press)(Program& p);  // answers keyTaken or closeChosen
    bool afterRelease = false;
};
const DriveButton driveButtons[] = {
    {.firstCol = 33, .lastCol = 37, .press = moveDown},
    {.firstCol = 39, .lastCol = 43, .press = moveUp},
    {.firstCol = 45, .lastCol = 54, .press = chooseHighlighted, .afterRelease = true},
};

// The left button, taken while held: the buttons repeat at the scroll pace. The frame columns
// go to the neighbours; the columns between the buttons do nothing.
uint8_t driveClick(Program& p) {
    scrollPause(p);
    unsigned col = cellOf(p.mouse.pointerX);
    if (hop(p, menuNumber::drive, columnSide(col, left, right))) return closeMenu;
    for (const DriveButton& button : driveButtons) {
        if (col < button.firstCol || col > button.lastCol) continue;
        if (button.afterRelease) mouseWaitRelease(p);
        uint8_t answer = button.press(p);
        return answer == keyTaken ? 0 : answer;  // a move leaves the menu open
    }
    return 0;
}

// Enter and a drive's letter choose; Down and Up move the highlight. Esc and the Left and
// Right arrows are the common ones.
uint8_t driveKey(Program& p, uint16_t key) {
    uint8_t ch = upcase(charOf(key));
    if (ch == key::chr::enter) return chooseHighlighted(p);
    if (ch >= 'A' && ch <= 'Z') return choose(p, uint8_t(ch - 'A'));
    if (!isExtended(key)) return 0;
    if (scanOf(key) == key::scan::down) return moveDown(p);
    if (scanOf(key) == key::scan::up) return moveUp(p);
    return 0;
}

// The help for the pointer's buttons (with a mouse only), the letters, and the pointer put on
// the Down button. The letters are written over the selection bar runPopup painted on row 7.
void driveShowState(Program& p, bool opening) {
    if (!opening) return;
    ScreenState& s = p.screen;
    MouseState& ms = p.mouse;
    if (ms.mousePresent) {
        mouseHide(p);
        s.transparentSpaces = 1;
        s.textAttr = uint8_t(p.settings.cursorColour & ~textAttribute::blink);
        s.winLeft = 33;
        gotoCell(p, 6, 33);
        writeCoded(p, "[~\x19~] [~\x18~]  [~Enter~]");
        s.transparentSpaces = 0;
        setWindow(p, left, 4, right, s.winBottom);
        mouseShow(p);
    }
    writeLetters(p, shownList(p));
    paintRow(p, firstLetterRow, p.settings.hiliteColour);
    ms.pointerX = pixelOf(35);
    mouseMoveTo(p);
}

}  // namespace

ListChange driveMenu(Program& p) {
    uint8_t driveAtOpening = readCurrentDrive(p);
    selectDrive(p, driveAtOpening);  // the drive count as DOS tells it now
    uint8_t count = driveCount(p);
    const PopupMenu menu{.number = menuNumber::drive,
                         .left = left,
                         .top = 4,
                         .right = right,
                         .bottom = uint8_t(count + 7 > 24 ? 24 : count + 7),
                         .tabCol = 38,
                         .tab = "\xbc         \xc8",
                         .textCol = 33,
                         .headingRow = 5,
                         .heading = "Enter letter of Drive",
                         .firstItemRow = firstLetterRow,
                         .areaLeft = 256,
                         .areaRight = 440,
                         .areaTop = 48,
                         .areaBottom = 48,
                         .click = driveClick,
                         .clickWhileHeld = true,
                         .ownKey = driveKey,
                         .showState = driveShowState};
    // Left without a choice: nothing to redraw.
    return runPopup(p, menu) == closeChosen ? ListChange::changed : ListChange::none;
}

}  // namespace qm
