// The directory scan: the entries of the current directory drawn straight into the cells of
// the on-screen file table, directories first, then files, one page at a time. PgDn continues
// the same DOS search on a fresh page.
#include <cstring>

#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint16_t noMoreEntries = 0x12;
constexpr uint8_t driveErrorColour = 0x40;  // black on red

enum class PassEnd { pageFilled, searchEnded, driveError };

void blankName(FileListState& fl) {
    std::memset(fl.findRecord + findRecord::name, ' ', 12);
    std::memset(fl.nameBuffer, ' ', 12);
    fl.nameBuffer[12] = 0;
}

// The name field of the find record as DOS left it: the name, its terminating 00h, and the
// blanks that were there before.
void takeName(FileListState& fl) {
    const uint8_t* name = fl.findRecord + findRecord::name;
    int i = 0;
    for (; i < 12 && name[i]; ++i) fl.nameBuffer[i] = char(name[i]);
    if (i < 12) fl.nameBuffer[i++] = 0;
    for (; i < 12; ++i) fl.nameBuffer[i] = ' ';
    fl.nameBuffer[12] = 0;
}

uint16_t todayPacked(Program& p) {
    DosDate d = p.m.dos().getDate();
    return dosWord::date(d.year, d.month, d.day);
}

void writeName(Program& p) {
    gotoCell(p, p.screen.cursorRow, p.screen.cursorCol);
    for (int i = 0; i < 12; ++i) putCell(p, uint8_t(p.fileList.nameBuffer[i]));
}

// Draws the found entry in the cell at the cursor when this pass lists it; true if drawn.
bool drawEntry(Program& p) {
    FileListState& fl = p.fileList;
    const SettingsBlock& st = p.settings;
    uint8_t attribute = fl.findRecord[findRecord::attribute];
    uint8_t row = p.screen.cursorRow, col = p.screen.cursorCol;
    if (fl.scanPhase == 0) {
        // Only plain directories: one with any other attribute bit is listed nowhere.
        if (attribute != attr::directory) return false;
        biosWriteCell(p, row, uint8_t(col + fileTable::markOffset), mark::directory, st.hiliteColour);
        p.screen.textAttr = st.hiliteColour;
    } else {
        if (attribute == attr::directory) return false;
        p.screen.textAttr = st.normalColour;
        uint16_t date = uint16_t(fl.findRecord[findRecord::date] | (fl.findRecord[findRecord::date + 1] << 8));
        if (date == todayPacked(p)) {
            p.screen.textAttr = st.todayColour;
            biosWriteCell(p, row, uint8_t(col + fileTable::markOffset), mark::today, st.todayColour);
        }
    }
    writeName(p);
    ++fl.listCounter;
    return true;
}

void driveError(Program& p) {
    FileListState& fl = p.fileList;
    beep(p);
    setWindow(p, 1, 1, 40, 2);
    p.screen.textAttr = p.settings.listColour;
    openWindow(p);
    writePlain(p, 1, 1, "  Drive Error ", driveErrorColour);
    busyPause(p, 5);
    closeWindow(p);
    selectDrive(p, p.cmd.startDrive);
    if (fl.driveErrorCount < 255) ++fl.driveErrorCount;
}

// One pass of the scan with search attribute `attribute` from the cursor cell on. A fresh pass
// starts the search; a resumed one continues it with find-next.
PassEnd scanPass(Program& p, uint16_t attribute, bool resume) {
    FileListState& fl = p.fileList;
    Dos& dos = p.m.dos();
    mouseHide(p);
    p.screen.textAttr = p.settings.listColour;
    DosResult r;
    bool needFindNext = resume;  // a round starts with find-next after the first or when resumed
    if (!resume) {
        blankName(fl);
        dos.setDta(fl.findRecord);
        // The mask as a text: a data file may fill all 68 bytes of the field without an end
        // byte, and the field itself stays as it was read.
        char mask[sizeof p.settings.fileMask + 1] = {};
        std::memcpy(mask, p.settings.fileMask, sizeof p.settings.fileMask);
        r = dos.findFirst(mask, attribute);
    }
    PassEnd end;
    for (;;) {
        if (needFindNext) {
            blankName(fl);
            dos.setDta(fl.findRecord);
            r = dos.findNext();
            fl.lastFindResult = r.ok() ? 0 : r.ax;
        }
        if (!r.ok()) {
            if (r.ax == noMoreEntries || fl.pageFull) {
                end = PassEnd::searchEnded;
            } else {
                driveError(p);
                end = PassEnd::driveError;
            }
            break;
        }
        if (fl.foundCount < 0xFFFFFFFFu) ++fl.foundCount;
        takeName(fl);
        bool drawn = drawEntry(p);
        p.screen.textAttr = p.settings.listColour;
        if (drawn) nextCell(p);
        if (p.screen.cursorRow >= 24) {
            fl.pageFull = 1;
            end = PassEnd::pageFilled;
            break;
        }
        needFindNext = true;
    }
    mouseShow(p);
    return end;
}

// The file pass from its start. When it meets the end of the search, later pages need no
// further find-next.
PassEnd filePass(Program& p, bool resume) {
    FileListState& fl = p.fileList;
    fl.scanPhase = 1;
    if (resume && fl.searchEnded) {
        fl.lastFindResult = noMoreEntries;
        return PassEnd::searchEnded;
    }
    if (!resume) fl.lastFindResult = 0;
    PassEnd end = scanPass(p, 0, resume);
    if (end == PassEnd::searchEnded) {
        fl.searchEnded = 1;
        fl.lastFindResult = noMoreEntries;
    }
    return end;
}

}  // namespace

void nextCell(Program& p) {
    ScreenState& s = p.screen;
    uint8_t row = s.cursorRow, col = uint8_t(s.cursorCol + fileTable::cellWidth);
    if (col >= 75) {
        col = fileTable::firstCol;
        ++row;
    }
    if (row > 24) return;
    gotoCell(p, row, col);
}

bool scanDirectory(Program& p) {
    FileListState& fl = p.fileList;
    showFreeSpace(p);
    fl.pageFull = 0;
    fl.listCounter = 1;
    fl.searchEnded = 0;
    // A fresh first page: a PgDn that met the end before belongs to an earlier scan.
    fl.endHits = 0;
    gotoCell(p, fileTable::firstRow, fileTable::firstCol);
    fl.scanPhase = 0;
    // When the directories alone fill the page, the files wait for PgDn; they are not drawn
    // on the status line and none of them is skipped. After a drive error the start drive is
    // current again: its files do not belong on this page.
    PassEnd end = scanPass(p, attr::directory, false);
    if (end == PassEnd::pageFilled) return false;
    if (end != PassEnd::driveError) end = filePass(p, false);
    // After a drive error the whole redraw is tried again, up to the third error of the run.
    return end == PassEnd::driveError && fl.driveErrorCount < 3;
}

void nextPage(Program& p) {
    FileListState& fl = p.fileList;
    const SettingsBlock& st = p.settings;
    if (fl.listCounter <= 113) return;

    mouseHide(p);
    p.m.videoScrollUp(0, st.listColour, 1, 0, 23, 79);
    setWindow(p, 0, 0, 79, 2);
    p.screen.textAttr = st.normalColour;
    drawFrame(p);
    setWindow(p, 0, 0, 79, 24);
    mouseShow(p);
    drawPathBar(p);
    moreNotice(p);
    gotoCell(p, fileTable::firstRow, fileTable::firstCol);

    if (fl.scanPhase == 0) {
        // The directory search goes on; when it ends, the files follow on the same page.
        if (scanPass(p, attr::directory, true) == PassEnd::searchEnded) filePass(p, false);
    } else {
        filePass(p, true);
    }

    gotoCell(p, fileTable::firstRow, fileTable::firstCol);
    if (fl.lastFindResult == noMoreEntries) {
        ++fl.endHits;
        if (fl.endHits >= 2) {
            fl.endHits = 0;
            scanDirectory(p);
            gotoCell(p, fileTable::firstRow, fileTable::firstCol);
        }
    }
    fl.lastFindResult = 0;
}

}  // namespace qm
