// The page-count preview: how many pages the file gives in each of the three print modes,
// counted with the print engine's rules without sending anything.
#include "filelist/cellIo.h"
#include "filelist/fileList.h"
#include "print/passRules.h"
#include "print/print.h"
#include "print/printEngine.h"
#include "program/program.h"
#include "machine/machine.h"
#include "machine/bios/keyCodes.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t firstCountRow = 18;  // mode 1; modes 2 and 3 below it
constexpr uint8_t countCol = 45;       // five digits, the last at column 49

const char previewText[] =
    " In print mode   \xba                 will print     \r"
    "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd"
    "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd"
    "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\r"
    "                       1     \xba                  1 page(s). \r"
    "                       2     \xba                  1 page(s). \r"
    "                       3     \xba                  1 page(s). ";

void pageFilled(Program& p, uint8_t row) {
    ++p.print.pageNumber;
    showNumber(p, row, countCol, p.print.pageNumber, 5, false);
}

// One byte of the file, as a print pass in `mode` would count it.
void countByte(Program& p, uint8_t mode, uint8_t b, uint8_t row) {
    if (countedByte(p, mode, b) && countLineByte(p, b) && countLine(p)) pageFilled(p, row);
}

// A run of plain bytes, counted as countByte counts each of them: every 81st byte of a line
// wraps it.
void countPlainRun(Program& p, uint8_t mode, const uint8_t* b, size_t n, uint8_t row) {
    PrintState& ps = p.print;
    plainRunThins(ps, mode, b, n);
    size_t column = ps.lineColumn + n;
    for (; column > printPage::lineWidth; column -= printPage::lineWidth + 1)
        if (countLine(p)) pageFilled(p, row);
    ps.lineColumn = decltype(ps.lineColumn)(column);
}

// A key or, with a mouse, a press counted since the preview began: from the print menu of
// the left or the right button, from the list of the right one.
void waitToClose(Program& p, PreviewFrom from) {
    for (;;) {
        uint16_t key = 0;
        if (takeKey(p, key)) return;
        mousePresses(p);
        if (from == PreviewFrom::printMenu ? p.mouse.anyDown != 0 : p.mouse.rightDown == 1) {
            // The button comes up here, not in the menu or the list it returns to.
            mouseWaitRelease(p);
            return;
        }
        waitForInput(p);
    }
}

} // namespace

uint32_t countPages(Program& p, uint8_t mode) {
    PrintState& ps = p.print;
    Dos& dos = p.m.dos();
    DosResult opened = dos.open(ps.currentFileName, 0);
    if (!opened.ok()) return 1;
    ps.pageNumber = 1;
    ps.pageLine = p.settings.headerOff == 0 ? printPage::headerLinesAtStart : 0;
    ps.lineColumn = 0;
    ps.blankRun = 0;
    uint8_t row = uint8_t(firstCountRow + mode - 1);
    const PlainBytes plain = countedInBulk(p);
    for (;;) {
        DosResult got = dos.read(opened.ax, p.fileBuffer, printPage::chunkSize);
        if (!got.ok() || got.ax == 0) break;
        uint16_t key = 0;
        if (takeKey(p, key) && charOf(key) == key::chr::esc) {
            ps.previewAbort = 1;
            break;
        }
        for (size_t i = 0; i < got.ax; ++i) {
            const size_t end = plainRunEnd(plain, p.fileBuffer, i, got.ax);
            if (end > i) countPlainRun(p, mode, p.fileBuffer + i, end - i, row);
            if (end < got.ax) countByte(p, mode, p.fileBuffer[end], row);
            i = end;
        }
        if (got.ax < printPage::chunkSize) break;
    }
    dos.close(opened.ax);
    return ps.pageNumber;
}

void previewPageCounts(Program& p, PreviewFrom from) {
    PrintState& ps = p.print;
    SettingsBlock& st = p.settings;
    ScreenState& s = p.screen;
    uint8_t colour = from == PreviewFrom::printMenu ? st.hiliteColour : st.todayColour;
    SavedCursor keep(p);

    mouseHide(p);
    setWindow(p, 0, 15, 79, 21);
    s.textAttr = colour;
    openWindow(p);
    drawFrame(p);
    writePlain(p, 16, 1, ps.currentFileName, colour);
    s.winLeft = 1;
    gotoCell(p, 16, 13);
    writeCoded(p, previewText);
    mouseShow(p);
    mousePresses(p);  // a press before the preview (the one that opened it) does not close it

    ps.previewAbort = 0;
    uint8_t savedMode = st.printMode;
    for (uint8_t mode = 1; mode <= 3; ++mode) {
        st.printMode = mode;
        s.textAttr = colour;
        countPages(p, mode);
        // From the list, Esc ends the whole preview; from the print menu only that count.
        if (from == PreviewFrom::fileList && ps.previewAbort) break;
    }
    st.printMode = savedMode;
    if (!(from == PreviewFrom::fileList && ps.previewAbort)) waitToClose(p, from);

    closeWindow(p);
}

void previewFromList(Program& p) {
    readCellName(p, p.print.currentFileName);
    previewPageCounts(p, PreviewFrom::fileList);
}

} // namespace qm
