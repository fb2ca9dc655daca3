// The list cursor over the on-screen file table: reading a cell's name back from the screen,
// recolouring a cell by its mark, marking, moving from cell to cell and the walk to the next
// marked cell that printing, copying and deleting use.
#include <cstring>

#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

// Moves the screen cursor and records the cell in listRow and listCol together, so that
// restoreListCursor can return here after other drawing has moved the cursor.
void setListCursor(Program& p, uint8_t row, uint8_t col) {
    gotoCell(p, row, col);
    p.fileList.listRow = row;
    p.fileList.listCol = col;
}

uint8_t cellMarkAt(Program& p, uint8_t row, uint8_t col) {
    return charOfCell(biosCellAt(p, row, uint8_t(col + fileTable::markOffset)));
}

// A cell whose first name position holds a blank or a control character shows no entry.
bool cellEmptyAt(Program& p, uint8_t row, uint8_t col) {
    uint8_t first = charOfCell(biosCellAt(p, row, col));
    // The probe leaves the BIOS cursor on the cell it read, so it goes back to the logical
    // position.
    p.m.videoSetCursorPosition(p.screen.cursorRow, p.screen.cursorCol);
    return first <= 0x20;
}

// One cell back in reading order: column - 13, from column 1 to column 66 of the row above.
void stepBack(uint8_t& row, uint8_t& col) {
    // Column 40 goes to 27; column 1 of row 8 goes to column 66 of row 7. The top is not checked
    // here: from row 5, column 1 the result is row 4, which cellLeft turns down.
    if (col <= fileTable::firstCol) {
        col = fileTable::lastCol;
        --row;
    } else {
        col = uint8_t(col - fileTable::cellWidth);
    }
}

void unpaint(Program& p) { paintCell(p, p.settings.normalColour); }
void paintCursor(Program& p) { paintCell(p, p.settings.cursorColour); }

}  // namespace

void placeListCursor(Program& p) { setListCursor(p, fileTable::firstRow, fileTable::firstCol); }

void restoreListCursor(Program& p) { gotoCell(p, p.fileList.listRow, p.fileList.listCol); }

// Reads at the screen cursor, not at listRow and listCol. Blanks become terminators, so a shorter
// name ends at its first blank and a blank cell gives an empty string; a full 12-character name
// ends at buffer13[12].
void readCellName(Program& p, char* buffer13) {
    uint8_t row = p.screen.cursorRow, col = p.screen.cursorCol;
    for (int i = 0; i < fileTable::nameLength; ++i) {
        uint8_t ch = charOfCell(biosCellAt(p, row, uint8_t(col + i)));
        buffer13[i] = ch == ' ' ? 0 : char(ch);
    }
    buffer13[fileTable::nameLength] = 0;
    p.m.videoSetCursorPosition(row, col);
}

void paintCell(Program& p, uint8_t colour) {
    const SettingsBlock& st = p.settings;
    uint8_t row = p.screen.cursorRow, col = p.screen.cursorCol;
    // A step past the last cell can leave the cursor below the table, where there is no cell to
    // colour.
    if (row >= 24) return;
    // The cursor colour covers any mark. With another colour the mark decides, so unpainting with
    // normalColour gives a marked or directory cell its own colour back.
    if (colour != st.cursorColour) {
        switch (cellMarkAt(p, row, col)) {
        case mark::marked:
        case mark::markedToday: colour = st.markColour; break;
        case mark::directory: colour = st.hiliteColour; break;
        case mark::today: colour = st.todayColour; break;
        case mark::deleted: colour = mark::deletedColour; break;
        default: break;
        }
    }
    mouseHide(p);
    for (int i = 0; i < fileTable::cellWidth && col + i <= 79; ++i) {
        // Reading the cell also puts the BIOS cursor on it, which is where videoWriteCell then
        // writes the same character in the new colour.
        uint8_t ch = charOfCell(biosCellAt(p, row, uint8_t(col + i)));
        p.m.videoWriteCell(ch, colour, 1);
    }
    p.m.videoSetCursorPosition(row, col);
    mouseShow(p);
}

// Changes only the mark character; its colour appears when the cell is next painted in something
// other than the cursor colour. Directories and deleted entries keep their mark, and a file of
// today returns to the today mark when unmarked.
void toggleMark(Program& p) {
    uint8_t row = p.screen.cursorRow, col = p.screen.cursorCol;
    if (cellEmptyAt(p, row, col)) return;
    uint8_t markCol = uint8_t(col + fileTable::markOffset);
    uint8_t now = charOfCell(biosCellAt(p, row, markCol));
    uint8_t next;
    switch (now) {
    case mark::directory:
    case mark::deleted: next = now; break;
    case mark::marked: next = 0x00; break;
    case mark::markedToday: next = mark::today; break;
    case mark::today: next = mark::markedToday; break;
    default: next = mark::marked; break;
    }
    mouseHide(p);
    biosWriteChar(p, row, markCol, next);
    p.m.videoSetCursorPosition(row, col);
    mouseShow(p);
}

void cellRight(Program& p) {
    FileListState& fl = p.fileList;
    unpaint(p);
    nextCell(p);
    fl.endReached = 0;
    uint8_t row = p.screen.cursorRow, col = p.screen.cursorCol;
    // The row is tested first so that nothing below the table is read as a cell. Past the last
    // entry, the cursor steps back onto it and endReached tells the caller.
    if (row >= 24 || cellEmptyAt(p, row, col)) {
        fl.endReached = 1;
        stepBack(row, col);
    }
    setListCursor(p, row, col);
    paintCursor(p);
}

void cellLeft(Program& p) {
    unpaint(p);
    uint8_t row = p.screen.cursorRow, col = p.screen.cursorCol;
    stepBack(row, col);
    // On the first cell stepBack gives row 4, so the cursor stays and is only repainted.
    if (row > 4) setListCursor(p, row, col);
    paintCursor(p);
}

// Needs a cursor below row 5, as the row is lowered without a check.
void cellUp(Program& p) {
    unpaint(p);
    setListCursor(p, uint8_t(p.screen.cursorRow - 1), p.screen.cursorCol);
    paintCursor(p);
}

void cellDown(Program& p) {
    FileListState& fl = p.fileList;
    unpaint(p);
    uint8_t row = p.screen.cursorRow, col = p.screen.cursorCol;
    // Row 23 has no cell below it, and an empty cell there ends the column early; either way the
    // cursor stays.
    if (row >= fileTable::lastRow || cellEmptyAt(p, uint8_t(row + 1), col)) {
        fl.bottomReached = 1;
    } else {
        fl.bottomReached = 0;
        setListCursor(p, uint8_t(row + 1), col);
    }
    paintCursor(p);
}

// The cell under the cursor is tested before any step, so a caller that wants the next file must
// first clear this mark or move on, or the same file is found again.
bool findNextMarked(Program& p, char* secondBuffer) {
    FileListState& fl = p.fileList;
    for (;;) {
        uint8_t row = p.screen.cursorRow, col = p.screen.cursorCol;
        uint8_t m = row < 25 ? cellMarkAt(p, row, col) : 0;
        if (m == mark::marked || m == mark::markedToday) {
            readCellName(p, fl.nameBuffer);
            if (secondBuffer) std::memcpy(secondBuffer, fl.nameBuffer, 13);
            fl.markedFileFound = 1;
            p.fileList.listRow = row;
            p.fileList.listCol = col;
            return true;
        }
        unpaint(p);
        if (fl.visibleWalk) cellRight(p);
        else nextCell(p);
        readCellName(p, fl.nameBuffer);
        // A visible walk ends by endReached, since cellRight steps back onto the last entry and
        // its name is not empty. The other walk stops on the empty cell itself, which is then
        // recorded as the list cursor.
        if ((fl.visibleWalk && fl.endReached) || uint8_t(fl.nameBuffer[0]) <= 0x20) {
            fl.walkEnded = 1;
            fl.noMoreFiles = 1;
            p.fileList.listRow = p.screen.cursorRow;
            p.fileList.listCol = p.screen.cursorCol;
            return false;
        }
    }
}

}  // namespace qm
