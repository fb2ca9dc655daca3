// The quit dialog: the pop-up under the Quit item of the menu bar, the only way out.
#include "filelist/fileList.h"
#include "frame/frame.h"
#include "program/program.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t esc = key::chr::esc;
constexpr uint8_t yesRow = 7, noRow = 9;

void setDialogWindow(Program& p) { setWindow(p, 56, 4, 79, 11); }

void showCurrent(Program& p, uint8_t& currentRow, uint8_t newRow) {
    if (newRow == currentRow) return;
    paintRow(p, currentRow, p.screen.barColour);
    paintRow(p, newRow, p.settings.hiliteColour);
    currentRow = newRow;
    p.menu.highlightRow = newRow;
}

// The answer to a click. The dialog's own pointer test: the frame columns hop to the
// neighbours, row 7 is Yes, anything else is Esc.
uint8_t clickAnswer(Program& p) {
    MouseState& ms = p.mouse;
    if (ms.rightDown == 1) {
        mouseWaitRelease(p);
        return 'N';
    }
    mouseWaitRelease(p);  // so that the click does not act again in the list
    unsigned col = cellOf(ms.pointerX), row = cellOf(ms.pointerY);
    if (hop(p, menuNumber::quit, columnSide(col, 56, 79))) return esc;
    return row == yesRow ? 'Y' : esc;
}

}  // namespace

QuitAnswer quitDialog(Program& p) {
    ScreenState& s = p.screen;
    const SettingsBlock& st = p.settings;
    p.cmd.nextMenu = menuNumber::quit;
    uint8_t savedRow = s.cursorRow, savedCol = s.cursorCol;

    mouseHide(p);
    setDialogWindow(p);
    s.textAttr = st.markColour;
    openWindow(p);
    s.textAttr = st.normalColour;
    drawFrame(p);
    // The tab: the window hangs open from the Quit cell of the bar.
    gotoCell(p, 4, 68);
    writeCoded(p, "\xbc          \xba");

    s.textAttr = st.markColour;
    gotoCell(p, 5, 57);
    s.winLeft = 57;
    writeCoded(p, "  Quit Quillmate?\r\r       [Y]es\r\r       [N]o");
    setDialogWindow(p);  // paintRow paints inside the window's frame

    uint8_t currentRow = yesRow;
    paintRow(p, currentRow, st.hiliteColour);
    p.menu.highlightRow = currentRow;
    mouseShow(p);

    MouseState& ms = p.mouse;
    ms.limitLeft = 448;   // column 56
    ms.limitRight = 632;  // column 79
    ms.limitTop = 56;     // row 7
    ms.limitBottom = 72;  // row 9
    mouseSetArea(p);
    mouseWaitRelease(p);

    uint8_t answer = 0;
    while (!answer) {
        Input input = nextInput(p);
        if (input.click) {
            answer = clickAnswer(p);
            break;
        }
        const uint16_t key = input.key;
        uint8_t ch = upcase(charOf(key));
        uint8_t scan = scanOf(key);
        if (ch == esc || ch == 'N' || ch == 'Y') {
            answer = ch;
        } else if (ch == key::chr::enter) {
            answer = currentRow == yesRow ? 'Y' : esc;
        } else if (scan == key::scan::down || scan == key::scan::up) {
            mouseHide(p);
            showCurrent(p, currentRow, currentRow == yesRow ? noRow : yesRow);
            mouseShow(p);
        } else if (hop(p, menuNumber::quit, arrowSide(scan))) {
            answer = esc;
        }
    }

    closeWindow(p);
    s.cursorRow = savedRow;
    s.cursorCol = savedCol;
    cellOffset(p);
    mouseListArea(p);
    return answer == 'Y' ? QuitAnswer::yes : QuitAnswer::no;
}

}  // namespace qm
