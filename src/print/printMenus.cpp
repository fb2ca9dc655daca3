// The Print and Redirect menus of the menu ring: their items, keys, mouse zones and the
// settings they show, and the small boxes they open ("Form Feed sent!", the notice for a
// directory).
#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "print/framedBox.h"
#include "print/print.h"
#include "print/printerOutput.h"
#include "program/program.h"
#include "machine/bios/keyCodes.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

const char* boxLabel(const Program& p) {
    return p.settings.userBoxGraphics == 1 ? "User Defined Box Graphics" : "IBM Box Graphics         ";
}

// A field on an item row: highlighted while the selection bar stands on that row.
uint8_t fieldColour(const Program& p, uint8_t row) {
    return p.menu.highlightRow == row ? p.settings.hiliteColour : p.screen.barColour;
}

void writeField(Program& p, uint8_t row, uint8_t col, const char* text, uint8_t colour) {
    SavedCursor keep(p);
    mouseHide(p);
    writePlain(p, row, col, text, colour);
    mouseShow(p);
}

// Recolours `length` cells, keeping their characters.
void recolour(Program& p, uint8_t row, uint8_t col, uint8_t length, uint8_t colour) {
    for (uint8_t i = 0; i < length; ++i) {
        uint16_t cell = biosCellAt(p, row, uint8_t(col + i));
        biosWriteCell(p, row, uint8_t(col + i), charOfCell(cell), colour);
    }
}

// "F1", "F2", "F3" of a menu's print-mode item at `firstCol`, five columns apart: all in the
// row's colour, the current print mode's in the normal colour.
void showPrintModeLabels(Program& p, uint8_t row, uint8_t firstCol) {
    SavedCursor keep(p);
    mouseHide(p);
    uint8_t colour = fieldColour(p, row);
    for (uint8_t k = 0; k < 3; ++k) recolour(p, row, uint8_t(firstCol + 5 * k), 2, colour);
    uint8_t mode = p.settings.printMode;
    if (mode >= 1 && mode <= 3) recolour(p, row, uint8_t(firstCol + 5 * (mode - 1)), 2, p.settings.normalColour);
    mouseShow(p);
}

// F1, F2, F3 as BIOS words: the print mode they choose, or 0.
uint8_t printModeKey(uint16_t key) {
    for (uint8_t mode = 1; mode <= 3; ++mode)
        if (key == key::f(mode)) return mode;
    return 0;
}

// ---- Print (2) -------------------------------------------------------------------------------

namespace printRow {
constexpr uint8_t imitate = 10, printMode = 14, box = 20;
}

void showImitateChoice(Program& p) {
    writeField(p, printRow::imitate, 39, p.settings.imitateSkip == 1 ? " ON  " : " OFF ",
               fieldColour(p, printRow::imitate));
}

void showPrintBoxLabel(Program& p) {
    writeField(p, printRow::box, 19, boxLabel(p), fieldColour(p, printRow::box));
}

void formFeedSentBox(Program& p) {
    openFramedBox(p, 22, 17, 40, 19, p.settings.normalColour);
    mouseHide(p);
    writePlain(p, 18, 24, "Form Feed sent!", p.settings.normalColour);
    mouseShow(p);
    beep(p);
    busyPause(p, 10);
    closeFramedBox(p);
}

AfterItem imitateItem(Program& p) {
    toggleImitate(p);
    showImitateChoice(p);
    return AfterItem::stays;
}

AfterItem headerItem(Program& p) {
    toggleHeader(p);
    drawStatusLine(p);
    return AfterItem::stays;
}

// The print mode's labels follow in showState, after every key and click.
AfterItem printModeItem(Program& p) {
    stepPrintMode(p);
    return AfterItem::stays;
}

AfterItem previewItem(Program& p) {
    previewPageCounts(p, PreviewFrom::printMenu);
    return AfterItem::stays;
}

AfterItem formFeedItem(Program& p) {
    sendFormFeed(p);
    endPrinterJob(p);  // a sheet of its own
    formFeedSentBox(p);
    return AfterItem::stays;
}

AfterItem printBoxItem(Program& p) {
    toggleBoxGraphics(p);
    showPrintBoxLabel(p);
    return AfterItem::stays;
}

// "[P]rint" is the menu's answer: the job, which the command loop starts.
const MenuItem printItems[] = {
    {.label = "  [P]rint ", .letter = 'P', .action = chooseItem},
    {.label = "  [I]mitate Skip/Formfeed", .letter = 'I', .action = imitateItem},
    {.label = "  [H]eader toggle ", .letter = 'H', .action = headerItem},
    {.label = "  [F1] [F2] [F3]    Changes Pmode", .action = printModeItem},
    {.label = "  [Alt-P] Preview # of Printed Pages", .action = previewItem},
    {.label = "  [F]ormfeed ", .letter = 'F', .action = formFeedItem},
    {.label = "  [B]ox", .letter = 'B', .action = printBoxItem},
    {.label = "  [Esc]     Abort"},
};

uint8_t printKey(Program& p, uint16_t key) {
    if (uint8_t mode = printModeKey(key)) {
        p.settings.printMode = mode;
        drawStatusLine(p);
        return keyTaken;
    }
    if (key == key::altLetter('P')) {
        previewPageCounts(p, PreviewFrom::printMenu);
        return keyTaken;
    }
    switch (upcase(charOf(key))) {
    case 'A': togglePica(p); return keyTaken;
    case 'N': toggleNlq(p); return keyTaken;
    case 'C': toggleCompress(p); return keyTaken;
    default: return 0;
    }
}

// The pitch row (row 5, y 40): where a click toggles a pitch. The second build's compressed
// zone reaches left up to the end of the NLQ zone.
void pitchClick(Program& p, uint16_t x) {
    uint16_t compressFrom = p.build == Build::dosPrinter ? 232 : 296;
    if (x >= 104 && x <= 135) togglePica(p);
    else if (x >= 208 && x <= 231) toggleNlq(p);
    else if (x >= compressFrom && x <= 360) toggleCompress(p);
}

// Its pointer area reaches up to the pitch row (row 5); the items stand from row 8.
uint8_t printClick(Program& p) {
    if (hop(p, menuNumber::print, edgeSide(p))) return closeMenu;
    const MouseState& ms = p.mouse;
    if (ms.pointerY == 40) {
        pitchClick(p, ms.pointerX);
        return 0;
    }
    unsigned row = cellOf(ms.pointerY);
    if (ms.pointerY % 8 || row < 8 || row > 22 || row % 2) return 0;
    uint8_t item = uint8_t((row - 8) / 2 + 1);
    selectItem(p, item, uint8_t(row));
    return item;
}

void printShowState(Program& p, bool opening) {
    if (opening) {
        // The pointer area reaches up to the pitch row; the pointer starts on the first item.
        cellToPointer(p, 8, 9);
        mouseMoveTo(p);
        showImitateChoice(p);
        drawHeaderChoice(p);
        showPrintBoxLabel(p);
        drawPitchLabels(p);
    }
    showPrintModeLabels(p, printRow::printMode, 13);
}

// clang-format would put each of two adjacent literals of the heading on a line of its own (the
// first ends a hex escape) and each field on a line: the rows here follow the menu's parts.
// clang-format off
const PopupMenu printPopup{
    .number = menuNumber::print, .left = 8, .top = 4, .right = 49, .bottom = 23,
    .tabCol = 8, .tab = "\xba       \xc8",
    .textCol = 10, .headingRow = 5,
    .heading =
    "   pic\x01" "A         \x01Nlq        \x01" "Compress \r"
    "\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9"
    "\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9\xf9",
    .firstItemRow = 8, .items = printItems,
    .areaLeft = 64, .areaRight = 392, .areaTop = 40, .areaBottom = 176,
    .click = printClick, .ownKey = printKey, .showState = printShowState};
// clang-format on

// ---- Redirect (4) ----------------------------------------------------------------------------

namespace redirectRow {
constexpr uint8_t printMode = 10, box = 12;
}

AfterItem redirectBoxItem(Program& p) {
    toggleBoxGraphics(p);
    drawStatusLine(p);
    return AfterItem::stays;
}

// "[R]edirect" is the menu's answer: the job, which the command loop starts. The box label
// after "[B]" is showState's.
const MenuItem redirectItems[] = {
    {.label = "  [R]edirect to an ASCII file", .letter = 'R', .action = chooseItem},
    {.label = "  [F1] [F2] [F3]   Changes Pmode", .action = printModeItem},
    {.label = "  [B]", .letter = 'B', .action = redirectBoxItem},
    {.label = "  [Esc]            Abort"},
};

uint8_t redirectKey(Program& p, uint16_t key) {
    if (uint8_t mode = printModeKey(key)) {
        p.settings.printMode = mode;
        drawStatusLine(p);
        return keyTaken;
    }
    return 0;
}

void redirectShowState(Program& p, bool) {
    showPrintModeLabels(p, redirectRow::printMode, 24);
    writeField(p, redirectRow::box, 27, boxLabel(p), fieldColour(p, redirectRow::box));
}

const PopupMenu redirectPopup{.number = menuNumber::redirect,
                              .left = 20,
                              .top = 4,
                              .right = 57,
                              .bottom = 16,
                              .tabCol = 23,
                              .tab = "\xbc              \xc8",
                              .textCol = 21,
                              .firstItemRow = 8,
                              .items = redirectItems,
                              .areaLeft = 160,
                              .areaRight = 456,
                              .areaTop = 64,
                              .areaBottom = 112,
                              .ownKey = redirectKey,
                              .showState = redirectShowState};

}  // namespace

JobChoice printMenu(Program& p) {
    readCellName(p, p.print.currentFileName);
    return runPopup(p, printPopup) == 1 ? JobChoice::startJob : JobChoice::none;
}

JobChoice redirectMenu(Program& p) {
    readCellName(p, p.print.currentFileName);
    return runPopup(p, redirectPopup) == 1 ? JobChoice::startJob : JobChoice::none;
}

void notTextFileNotice(Program& p) {
    const SettingsBlock& st = p.settings;
    mouseHide(p);
    setWindow(p, 20, 7, 53, 11);
    p.screen.textAttr = st.hiliteColour;
    openWindow(p);
    p.screen.textAttr = st.markColour;
    drawFrame(p);
    p.screen.textAttr = st.hiliteColour;
    gotoCell(p, 9, 22);
    writeCoded(p, "This is not a Valid Text File!");
    mouseShow(p);
    beep(p);
    busyPause(p, 11);
    mouseHide(p);
    closeWindow(p);
    setWindow(p, 0, 0, 79, 24);
    mouseShow(p);
}

}  // namespace qm
