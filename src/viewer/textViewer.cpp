// The text viewer: the file under the list cursor on the full screen, read once (at most the
// file buffer's 46000 bytes) and paged and scrolled in memory, with a key bar on row 24 whose
// fields the mouse clicks. It leaves the file list exactly as it found it.
#include "filelist/fileList.h"
#include "machine/machine.h"
#include "program/program.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"
#include "screen/textBytes.h"
#include "viewer/textRows.h"
#include "viewer/viewer.h"

namespace qm {

namespace {

constexpr uint8_t textBottom = 23;  // rows 0 to 23 hold the text
constexpr uint8_t barRow = 24;
constexpr uint8_t pageRows = 24;
constexpr uint8_t counterCol = 74;      // four digits, 74 to 77
constexpr uint8_t wideCounterCol = 73;  // five digits from 10,000 on, 73 to 77
constexpr uint16_t wideCounter = 10000;
constexpr uint8_t emptyNoticePauses = 20;

// clang-format would put each of two adjacent literals on a line of its own: the first ends a hex
// escape.
// clang-format off
const char barText[] = "[~Esc~~]            [~Page\xf9Up~] [\x18] [\x19] [~Page\xf9" "Dn~]    "
                       "[~Home~] [~End~]    ";
// clang-format on

// The pointer stays on the bar: row 24, columns 1 to 77, starting at column 35.
constexpr uint16_t pointerLeft = pixelOf(1), pointerRight = pixelOf(77), pointerRow = pixelOf(barRow),
                   pointerStart = pixelOf(35);

void drawBar(Program& p) {
    ScreenState& s = p.screen;
    mouseHide(p);
    setWindow(p, 0, barRow, 79, barRow);
    s.textAttr = s.barColour;
    clearWindow(p);
    s.textAttr = p.settings.hiliteColour;
    s.transparentSpaces = 1;
    s.winLeft = 0;
    gotoCell(p, barRow, 0);
    writeCoded(p, barText);
    s.transparentSpaces = 0;
    mouseShow(p);
}

// The counter in normalColour, leading zeros as blanks; from 10,000 on it takes the bar's
// blank at column 73 as its fifth digit, and gives it back below.
void showCounter(Program& p) {
    ScreenState& s = p.screen;
    uint16_t n = p.viewer.lineCounter;
    mouseHide(p);
    if (n >= wideCounter) {
        s.textAttr = p.settings.normalColour;
        showNumber(p, barRow, wideCounterCol, n, 5, false);
    } else {
        s.textAttr = s.barColour;
        gotoCell(p, barRow, wideCounterCol);
        putCell(p, ' ');
        s.textAttr = p.settings.normalColour;
        showNumber(p, barRow, counterCol, n, 4, false);
    }
    mouseShow(p);
}

// Writes the row that starts at `pos` from the cursor (column 0) with writeTextChar and moves
// `pos` past it; the row ends where rowEnd (textRows.h) says. Returns whether it was closed.
bool writeRow(Program& p, uint32_t& pos) {
    ViewerState& v = p.viewer;
    const uint8_t* text = p.fileBuffer;
    const uint32_t length = v.loaded;
    const uint8_t row = p.screen.cursorRow;
    v.lineBytes = 0;
    while (pos < length) {
        if (text[pos] == textByte::lf) {
            ++pos;
            return true;
        }
        // Given the position of the byte it writes, it steps onto a line feed behind a wrap.
        writeTextChar(p, text, length, pos);
        ++pos;
        ++v.lineBytes;
        if (p.screen.cursorRow != row) return true;
        if (v.lineBytes == textRow::maxBytes) {
            if (pos < length && text[pos] == textByte::lf) ++pos;
            return true;
        }
    }
    return false;
}

// Rows 0 to 23 from the position, on a blank text area.
void pageDisplay(Program& p) {
    ViewerState& v = p.viewer;
    p.screen.textAttr = p.settings.normalColour;
    uint32_t pos = v.position;
    for (uint8_t row = 0; row < pageRows; ++row) {
        if (pos >= v.loaded) {
            v.endFlag = 1;
            break;
        }
        gotoCell(p, row, 0);
        if (!writeRow(p, pos)) {
            v.endFlag = 1;
            break;
        }
        ++v.lineCounter;
    }
    v.position = uint16_t(pos);
}

void redrawPage(Program& p) {
    ScreenState& s = p.screen;
    setWindow(p, 0, 0, 79, textBottom);
    s.textAttr = p.settings.normalColour;
    clearWindow(p);
    pageDisplay(p);
}

// One row more at the foot of the page (Down, and each step of PgDn).
void scrollOneLine(Program& p) {
    ViewerState& v = p.viewer;
    if (v.position >= v.loaded) {
        v.endFlag = 1;
        return;
    }
    p.m.videoScrollUp(1, p.settings.normalColour, 0, 0, textBottom, 79);
    p.screen.textAttr = p.settings.normalColour;
    gotoCell(p, textBottom, 0);
    uint32_t pos = v.position;
    writeRow(p, pos);
    v.position = uint16_t(pos);
    ++v.lineCounter;
}

// The start of line n, counted from the buffer's start.
void findLine(Program& p, uint16_t n) {
    ViewerState& v = p.viewer;
    uint32_t pos = 0;
    uint16_t line = 1;
    while (line < n) {
        if (pos >= v.loaded) {
            v.endFlag = 1;
            break;
        }
        pos = rowEnd(p.fileBuffer, v.loaded, pos).next;
        ++line;
    }
    v.position = uint16_t(pos);
    v.lineCounter = line;
}

// The rows of the loaded text, a last one without a line feed included.
uint16_t countLines(const Program& p) {
    uint32_t pos = 0;
    uint16_t lines = 0;
    while (pos < p.viewer.loaded) {
        pos = rowEnd(p.fileBuffer, p.viewer.loaded, pos).next;
        ++lines;
    }
    return lines;
}

void home(Program& p) {
    ViewerState& v = p.viewer;
    v.endFlag = 0;
    v.position = 0;
    v.lineCounter = 1;
    redrawPage(p);
}

// The page whose top row is line `target`; Home when that is the first line or before it.
void pageFrom(Program& p, int target) {
    if (target <= 1) {
        home(p);
        return;
    }
    findLine(p, uint16_t(target));
    redrawPage(p);
}

// The last 24 rows. Afterwards there is nothing more to scroll in, whatever the page showed.
void end(Program& p) {
    pageFrom(p, int(countLines(p)) + 1 - pageRows);
    p.viewer.endFlag = 1;
}

void endNotice(Program& p) {
    ScreenState& s = p.screen;
    beep(p);
    s.textAttr = p.settings.markColour;
    gotoCell(p, textBottom - 1, 34);
    s.winLeft = 34;  // the line break returns to it, on row 23
    writeCoded(p, "\r END of FILE: ");
    flushKeyboard(p);
    drawBar(p);
}

void pageDown(Program& p) {
    ViewerState& v = p.viewer;
    if (v.endFlag) {
        endNotice(p);
        return;
    }
    for (uint8_t i = 0; i < pageRows; ++i) {
        scrollOneLine(p);
        if (v.endFlag) {
            end(p);
            return;
        }
    }
}

void lineDown(Program& p) {
    if (p.viewer.endFlag) endNotice(p);
    else scrollOneLine(p);
}

void pageUp(Program& p) {
    p.viewer.endFlag = 0;
    pageFrom(p, int(p.viewer.lineCounter) - 2 * pageRows);
}

void lineUp(Program& p) {
    p.viewer.endFlag = 0;
    pageFrom(p, int(p.viewer.lineCounter) - pageRows - 1);  // the line above the top row
}

void leave(Program& p) { p.viewer.quitFlag = 1; }

// How a field of the bar takes the left button: after its release, or at once, so that holding
// the button repeats the field pass after pass (after a scroll pause for the fields that
// scroll down).
enum class Held : uint8_t { waitRelease, repeats, pacedRepeats };

struct BarField {
    uint8_t firstCol, lastCol;
    Held held;
    void (*action)(Program& p);
};

// The bar's fields for the pointer, by column; on any other column the button is waited out.
const BarField barFields[] = {
    {.firstCol = 1, .lastCol = 7, .held = Held::waitRelease, .action = leave},  // [Esc]
    {.firstCol = 20, .lastCol = 30, .held = Held::repeats, .action = pageUp},
    {.firstCol = 32, .lastCol = 34, .held = Held::repeats, .action = lineUp},
    {.firstCol = 36, .lastCol = 38, .held = Held::pacedRepeats, .action = lineDown},
    {.firstCol = 40, .lastCol = 50, .held = Held::pacedRepeats, .action = pageDown},
    {.firstCol = 55, .lastCol = 62, .held = Held::repeats, .action = home},
    {.firstCol = 64, .lastCol = 70, .held = Held::repeats, .action = end},
};

// The left button on the bar.
void barClick(Program& p) {
    uint8_t row = 0, col = 0;
    pointerToCell(p, row, col);
    for (const BarField& field : barFields) {
        if (col < field.firstCol || col > field.lastCol) continue;
        if (field.held == Held::waitRelease) mouseWaitRelease(p);
        if (field.held == Held::pacedRepeats) scrollPause(p);
        field.action(p);
        return;
    }
    mouseWaitRelease(p);
}

void keyCommand(Program& p, uint16_t key) {
    if (charOf(key) == key::chr::esc) {
        leave(p);
        return;
    }
    // By the scan code alone, so the keypad's digits page whatever Num Lock says.
    switch (scanOf(key)) {
    case key::scan::pgDn: pageDown(p); break;
    case key::scan::pgUp: pageUp(p); break;
    case key::scan::home: home(p); break;
    case key::scan::end: end(p); break;
    case key::scan::down: lineDown(p); break;
    case key::scan::up: lineUp(p); break;
    default: drawBar(p); break;
    }
}

void viewerLoop(Program& p) {
    ViewerState& v = p.viewer;
    MouseState& ms = p.mouse;
    while (!v.quitFlag) {
        showCounter(p);
        Input input = nextInput(p);
        if (!input.click) {
            keyCommand(p, input.key);
        } else if (ms.rightDown == 1) {
            mouseWaitRelease(p);
            leave(p);
        } else {
            barClick(p);
        }
    }
}

// The size by moving the file pointer to the end; false when the file cannot be opened.
bool fileSize(Program& p, uint32_t& size) {
    Dos& dos = p.m.dos();
    DosResult opened = dos.open(p.fileList.nameBuffer, 0);
    if (!opened.ok()) return false;
    bool sized = dos.seek(opened.ax, 2, 0, size).ok();
    dos.close(opened.ax);
    return sized;
}

// The one read. The file stays open until the viewer ends.
bool load(Program& p) {
    ViewerState& v = p.viewer;
    Dos& dos = p.m.dos();
    DosResult opened = dos.open(p.fileList.nameBuffer, 0);
    if (!opened.ok()) return false;
    v.handle = opened.ax;
    v.fileOpen = true;
    DosResult read = dos.read(v.handle, p.fileBuffer, Program::fileBufferSize);
    if (!read.ok()) return false;
    v.loaded = read.ax;
    return true;
}

void emptyFileNotice(Program& p) {
    p.screen.textAttr = p.settings.normalColour;
    gotoCell(p, 12, 35);
    writeCoded(p, "EMPTY FILE!");
    beep(p);
    busyPause(p, emptyNoticePauses);
}

void endViewer(Program& p) {
    ViewerState& v = p.viewer;
    ScreenState& s = p.screen;
    if (v.fileOpen) p.m.dos().close(v.handle);
    v.fileOpen = false;
    closeWindow(p);
    s.cursorRow = v.savedRow;
    s.cursorCol = v.savedCol;
    cellOffset(p);
    mouseListArea(p);
    cellToPointer(p, s.cursorRow, s.cursorCol);
    mouseMoveTo(p);
}

}  // namespace

void runViewer(Program& p) {
    ViewerState& v = p.viewer;
    ScreenState& s = p.screen;
    MouseState& ms = p.mouse;
    v = ViewerState{};
    v.savedRow = s.cursorRow;
    v.savedCol = s.cursorCol;
    readCellName(p, p.fileList.nameBuffer);
    setWindow(p, 0, 0, 79, barRow);
    s.textAttr = p.settings.normalColour;
    openWindow(p);

    ms.limitLeft = pointerLeft;
    ms.limitRight = pointerRight;
    ms.limitTop = ms.limitBottom = pointerRow;
    mouseSetArea(p);
    ms.pointerX = pointerStart;
    ms.pointerY = pointerRow;
    mouseMoveTo(p);
    drawBar(p);

    uint32_t size = 0;
    if (fileSize(p, size)) {
        if (size == 0) {
            emptyFileNotice(p);
        } else if (load(p)) {
            gotoCell(p, 0, 0);
            v.position = 0;
            v.lineCounter = 1;
            pageDisplay(p);
            viewerLoop(p);
        }
    }
    endViewer(p);
}

}  // namespace qm
