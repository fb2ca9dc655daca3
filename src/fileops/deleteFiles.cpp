// Delete: every marked file of the list page after one question, with a progress line, Esc
// to stop and a closing count; and Alt-D, the file under the cursor after a question on row
// 1, which then stays listed with the deleted mark until the list is next read.
#include <cstdio>

#include "fileops/fileOps.h"
#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "machine/machine.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr unsigned countPause = 15;  // busyPause units the count stands
constexpr unsigned failureBeeps = 5;

uint8_t yesNoOrEsc(Program& p) {
    uint8_t key;
    do key = upcase(charOf(readKey(p)));
    while (key != 'Y' && key != 'N' && key != key::chr::esc);
    return key;
}

// Rows 1 to 4 cleared and framed in the highlight colour.
void clearDeleteWindow(Program& p) {
    setWindow(p, 1, 1, 78, 4);
    p.screen.textAttr = p.settings.hiliteColour;
    clearWindow(p);
    drawFrame(p);
}

// The count as three characters with leading blanks; a larger one takes the digits it needs.
void writeCount(Program& p, uint16_t count) {
    char text[8];
    std::snprintf(text, sizeof text, "%3u", unsigned(count));
    writeCoded(p, text);
}

}  // namespace

ListChange deleteMarkedFiles(Program& p) {
    ListChange change = ListChange::none;
    FileListState& fl = p.fileList;
    FileOpsState& f = p.fileOps;
    SavedCursor keep(p);
    const uint8_t row = fl.listRow, col = fl.listCol;

    setWindow(p, 1, 1, 78, 4);
    p.screen.textAttr = p.settings.hiliteColour;
    openWindow(p);
    p.screen.textAttr = p.settings.cursorColour;
    drawFrame(p);
    p.screen.textAttr = p.settings.hiliteColour;
    gotoCell(p, 3, 3);
    writeCoded(p, "DELETE ALL OF THE MARK FILES !!!   (y/n)");
    beep(p);
    beep(p);
    if (yesNoOrEsc(p) == 'Y') {
        f.deletedCount = 0;
        fl.visibleWalk = 0;
        fl.walkEnded = 0;
        gotoCell(p, fileTable::firstRow, fileTable::firstCol);
        while (findNextMarked(p, nullptr)) {
            const uint8_t cellRow = p.screen.cursorRow, cellCol = p.screen.cursorCol;
            clearDeleteWindow(p);
            gotoCell(p, 2, 6);
            writeCoded(p, " DELETING FILE ...");
            writeCoded(p, fl.nameBuffer);
            writeCoded(p, " Press [Esc] to abort\r");
            uint16_t key = 0;
            if (takeKey(p, key) && charOf(key) == key::chr::esc) break;
            if (p.m.dos().remove(fl.nameBuffer).ok()) ++f.deletedCount;
            change = ListChange::changed;
            gotoCell(p, cellRow, cellCol);
            toggleMark(p);
            paintCell(p, p.settings.normalColour);
            nextCell(p);
        }
        clearDeleteWindow(p);
        gotoCell(p, 3, 6);
        writeCount(p, f.deletedCount);
        writeCoded(p, " File(s) Deleted.");
        busyPause(p, countPause);
    }
    closeWindow(p);
    fl.listRow = row;
    fl.listCol = col;
    return change;
}

void deleteFileUnderCursor(Program& p) {
    ScreenState& s = p.screen;
    beep(p);
    readCellName(p, p.fileList.nameBuffer);
    SavedCursor keep(p);
    const uint8_t row = s.cursorRow, col = s.cursorCol;
    clearRow(p, 1, 1, 78, mark::deletedColour);
    writePlain(p, 1, 8, " DELETE this FILE?  (y/n) ", mark::deletedColour);
    writePlain(p, 1, 51, p.fileList.nameBuffer, mark::deletedColour);
    if (yesNoOrEsc(p) == 'Y') {
        clearRow(p, 1, 10, 78, mark::deletedColour);
        writePlain(p, 1, 8, " DELETING FILE ...", mark::deletedColour);
        if (p.m.dos().remove(p.fileList.nameBuffer).ok()) {
            biosWriteChar(p, row, uint8_t(col + fileTable::markOffset), mark::deleted);
        } else {
            s.textAttr = mark::deletedColour;
            setWindow(p, 0, 0, 79, 24);
            gotoCell(p, 1, 9);
            writeCoded(p, "File NOT Deleted.  \r");
            for (unsigned i = 0; i < failureBeeps; ++i) beep(p);
        }
    }
    clearRow(p, 1, 1, 78, p.settings.listColour);
}

}  // namespace qm
