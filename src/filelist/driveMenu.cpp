// The Drive menu (menu 5 of the ring): the drive letters in a small list that scrolls when
// there are more than 17, a highlight moved with the arrows or the pointer's row of buttons,
// and the selection of a drive by Enter or by its letter.
#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t firstLetterRow = 7, letterCol = 43;
constexpr uint8_t shownRows = 17;       // rows 7 to 23
constexpr uint8_t left = 32, right = 55;

// The letters shown and the highlighted one, as drive numbers (0 = A).
struct DriveList {
    uint8_t count;       // logical drives
    uint8_t top = 0;     // the drive on row 7
    uint8_t chosen = 0;  // the highlighted drive
    uint8_t row() const { return uint8_t(firstLetterRow + chosen - top); }
};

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
    if (up)
        scrollWindowUp(p);
    else
        scrollWindowDown(p);
    setWindow(p, left, 4, right, bottom);
}

// Moves the highlight one drive on (Down) or back (Up), around the ends, scrolling the shown
// letters when it would leave them.
void moveHighlight(Program& p, DriveList& list, bool down) {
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
}

// Selects `drive`; a drive DOS does not take is reported on the highlighted row, and the
// drive of the menu's opening is selected again.
void selectChosen(Program& p, const DriveList& list, uint8_t drive, uint8_t driveAtOpening) {
    selectDrive(p, drive);
    if (readCurrentDrive(p) == drive) return;
    mouseHide(p);
    writePlain(p, list.row(), 15, "  Drive Error ", p.settings.hiliteColour);
    mouseShow(p);
    busyPause(p, 100);
    selectDrive(p, driveAtOpening);
    readCurrentDrive(p);
}

enum class Step { stay, close, chosen };

} // namespace

ListChange driveMenu(Program& p) {
    ScreenState& s = p.screen;
    const SettingsBlock& st = p.settings;
    MouseState& ms = p.mouse;
    uint8_t driveAtOpening = readCurrentDrive(p);
    selectDrive(p, driveAtOpening);  // the drive count as DOS tells it now
    DriveList list{p.fileList.logicalDrives ? p.fileList.logicalDrives : uint8_t(1)};
    if (list.count > 26) list.count = 26;
    uint8_t bottom = uint8_t(list.count + 7 > 24 ? 24 : list.count + 7);

    static const char tab[] = "\xbc         \xc8";
    PopupMenu window{.number = menuNumber::drive, .left = left, .top = 4, .right = right,
                     .bottom = bottom, .tabCol = 38, .tab = tab,
                     .textRow = 5, .textCol = 33, .text = "Enter letter of Drive\r\r",
                     .firstItemRow = firstLetterRow, .itemCount = 1,
                     .areaLeft = 256, .areaRight = 440, .areaTop = 48, .areaBottom = 48};
    uint8_t savedRow = 0, savedCol = 0;
    openPopup(p, window, savedRow, savedCol);
    if (ms.mousePresent) {
        mouseHide(p);
        s.transparentSpaces = 1;
        s.textAttr = uint8_t(st.cursorColour & 0x7F);
        s.winLeft = 33;
        gotoCell(p, 6, 33);
        writeCoded(p, "[~\x19~] [~\x18~]  [~Enter~]");
        s.transparentSpaces = 0;
        setWindow(p, left, 4, right, bottom);
        mouseShow(p);
    }
    writeLetters(p, list);
    paintRow(p, firstLetterRow, st.hiliteColour);
    p.menu.highlightRow = firstLetterRow;

    ms.limitLeft = window.areaLeft;
    ms.limitRight = window.areaRight;
    ms.limitTop = window.areaTop;
    ms.limitBottom = window.areaBottom;
    mouseSetArea(p);
    ms.pointerX = 35 * 8;
    mouseMoveTo(p);
    mouseWaitRelease(p);

    Step step = Step::stay;
    uint8_t chosen = 0;
    while (step == Step::stay) {
        Input input = nextInput(p);
        if (input.click) {
            if (ms.leftDown == 1) {
                // The buttons repeat while held, at the scroll pace.
                scrollPause(p);
                unsigned col = ms.pointerX / 8;
                if (hop(p, menuNumber::drive, columnSide(col, left, right))) {
                    step = Step::close;
                } else if (col >= 33 && col <= 37) {
                    moveHighlight(p, list, true);
                } else if (col >= 39 && col <= 43) {
                    moveHighlight(p, list, false);
                } else if (col >= 45 && col <= 54) {
                    // The list that follows must not take the held button for a click.
                    mouseWaitRelease(p);
                    chosen = list.chosen;
                    step = Step::chosen;
                }
                continue;
            }
            mouseWaitRelease(p);  // the right button
            step = Step::close;
            continue;
        }
        const uint16_t key = input.key;
        uint8_t ch = upcase(charOf(key));
        if (ch == key::chr::esc) {
            step = Step::close;
        } else if (ch == key::chr::enter) {
            chosen = list.chosen;
            step = Step::chosen;
        } else if (ch >= 'A' && ch <= 'Z') {
            chosen = uint8_t(ch - 'A');
            step = Step::chosen;
        } else if (isExtended(key)) {
            uint8_t scan = scanOf(key);
            if (hop(p, menuNumber::drive, arrowSide(scan)))
                step = Step::close;
            else if (scan == key::scan::down)
                moveHighlight(p, list, true);
            else if (scan == key::scan::up)
                moveHighlight(p, list, false);
        }
    }
    if (step == Step::chosen) selectChosen(p, list, chosen, driveAtOpening);
    closePopup(p, savedRow, savedCol);
    // Left without a choice: nothing to redraw.
    return step == Step::chosen ? ListChange::changed : ListChange::none;
}

} // namespace qm
