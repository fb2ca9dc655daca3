// The information display on row 1: what the entry under the cursor is (a directory, a file
// with its size, date and time, or a name DOS cannot find or open), and the free bytes of the
// current drive at its right end.
#include <cstdio>
#include <cstring>

#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t infoRow = 1;
constexpr uint8_t infoLeft = 1, infoRight = 65;
constexpr uint8_t directoryColour = 0x70;  // black on light grey

// The 9-position figure: the ten-thousands in 5 positions with leading blanks, then the last
// four digits with leading zeros ("     0500", "    65536"). A figure of 1,000,000,000 or more
// needs more positions: it is written in full, one position per further digit.
void sizeField(uint32_t value, char* out) {
    uint32_t high = value / 10000, low = value % 10000;
    if (high == 0) std::snprintf(out, 16, "     %04u", unsigned(low));
    else std::snprintf(out, 16, "%5u%04u", unsigned(high), unsigned(low));
}

const char* const monthNames[] = {"Jan.", "Feb.", "Mar.", "Apr.", "May ", "June",
                                  "July", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};

// "Mar. 05 01991   02:07 PM" from a DOS date and time word.
void dateTimeText(uint16_t date, uint16_t time, char* out) {
    unsigned month = dosWord::month(date), day = dosWord::day(date), year = dosWord::year(date);
    unsigned hour = dosWord::hour(time), minute = dosWord::minute(time);
    const char* name = month >= 1 && month <= 12 ? monthNames[month - 1] : "    ";
    unsigned hour12 = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    std::snprintf(out, 40, "%s %02u %05u  %02u:%02u %s", name, day % 100, year % 100000, hour12 % 100,
                  minute % 100, hour < 12 ? "AM" : "PM");
}

bool fileSize(Program& p, const char* name, uint32_t& size) {
    Dos& dos = p.m.dos();
    DosResult r = dos.open(name, 0);
    if (!r.ok()) return false;
    uint16_t handle = r.ax;
    uint32_t position = 0;
    bool ok = dos.seek(handle, 2, 0, position).ok();
    dos.close(handle);
    size = ok ? position : 0;
    return true;
}

bool fileTime(Program& p, const char* name, uint16_t& time, uint16_t& date) {
    Dos& dos = p.m.dos();
    DosResult r = dos.open(name, 0);
    if (!r.ok()) return false;
    uint16_t handle = r.ax;
    bool ok = dos.getFileTime(handle, time, date).ok();
    dos.close(handle);
    return ok;
}

void notValid(Program& p) {
    uint8_t attr = p.screen.textAttr;
    clearRow(p, infoRow, infoLeft, infoRight, attr);
    writePlain(p, infoRow, 2, "This is not a Valid Text File!", attr);
}

}  // namespace

void showInfo(Program& p) {
    const SettingsBlock& st = p.settings;
    FileListState& fl = p.fileList;
    readCellName(p, fl.nameBuffer);
    SavedCursor keep(p);
    mouseHide(p);
    uint16_t attributes = 0;
    uint32_t size = 0;
    // An empty cell names nothing; DOS would take the empty name for the current directory.
    if (!fl.nameBuffer[0] || !p.m.dos().getAttributes(fl.nameBuffer, attributes).ok()) {
        notValid(p);
    } else if (attributes == attr::directory) {
        clearRow(p, infoRow, infoLeft, infoRight, directoryColour);
        writePlain(p, infoRow, 2, "DIRECTORY \xba", directoryColour);
    } else if (!fileSize(p, fl.nameBuffer, size)) {
        notValid(p);
    } else {
        uint8_t h = st.hiliteColour;
        clearRow(p, infoRow, infoLeft, infoRight, h);
        char field[16];
        sizeField(size, field);
        if (size < 100000000) {
            writePlain(p, infoRow, 28, field, h);
            writePlain(p, infoRow, 1, fl.nameBuffer, h);
            writePlain(p, infoRow, 19, "FILE SIZE:", h);
        } else {
            // From nine digits on, the first one would fall under the label's colon: the
            // figure keeps its last digit at column 36 and the label moves left before it.
            char digits[16];
            std::snprintf(digits, sizeof digits, "%u", unsigned(size));
            uint8_t start = uint8_t(37 - std::strlen(digits));
            writePlain(p, infoRow, start, digits, h);
            writePlain(p, infoRow, 1, fl.nameBuffer, h);
            writePlain(p, infoRow, uint8_t(start - 10), "FILE SIZE:", h);
        }
        uint16_t time = 0, date = 0;
        if (fileTime(p, fl.nameBuffer, time, date)) {
            char text[40];
            dateTimeText(date, time, text);
            writePlain(p, infoRow, 41, text, h);
        }
    }
    mouseShow(p);
}

void showFreeSpace(Program& p) {
    SavedCursor keep(p);
    driveFreeSpace(p, readCurrentDrive(p));
    char field[16];
    sizeField(p.fileList.freeBytes, field);
    // The figure ends at column 77; a tenth digit takes column 68, which nothing else uses.
    size_t length = std::strlen(field);
    mouseHide(p);
    writePlain(p, infoRow, uint8_t(78 - length), field, p.settings.hiliteColour);
    mouseShow(p);
}

}  // namespace qm
