// The data directory and the data file: the SettingsBlock is read once at start-up and written
// once at a regular exit, as the whole file, 198 bytes, no header.
#include "frame/dataFile.h"

#include <array>

#include "filelist/driveServices.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/keyboard.h"

namespace qm {

namespace {

constexpr int searchAreaSize = 32768;
constexpr int dataPathMax = 65;
constexpr char keyWord[] = "QUILDATA";
constexpr int keyWordLength = 8;

// The first place where the key word stands, or -1. The whole area is searched, also behind
// the file's end, where the area holds zeros.
int findKeyWord(const uint8_t* area) {
    for (int at = 0; at + keyWordLength <= searchAreaSize; ++at) {
        int i = 0;
        while (i < keyWordLength && area[at + i] == uint8_t(keyWord[i])) ++i;
        if (i == keyWordLength) return at;
    }
    return -1;
}

// Copies the value into dataPath: up to NUL, CR or LF, at most 65 characters in all. A colon
// makes the character before it the drive letter and starts the path again behind it.
void takeValue(Program& p, const uint8_t* area, int start) {
    CommandState& c = p.cmd;
    int length = 0;
    for (int at = start, taken = 0; at < searchAreaSize && taken < dataPathMax; ++at, ++taken) {
        uint8_t ch = area[at];
        if (ch == 0 || ch == 0x0D || ch == 0x0A) break;
        if (ch == ':') {
            // The character in front of the colon; a value that starts with a colon looks
            // back at the ninth character of the key word's place.
            c.dataDrive = uint8_t(upcase(area[at - 1]) - 'A');
            length = 0;
            continue;
        }
        c.dataPath[length++] = char(ch);
    }
    c.dataPath[length] = 0;
}

} // namespace

void locateDataDirectory(Program& p) {
    Dos& dos = p.m.dos();
    p.cmd.dataPath[0] = 0;
    DosResult opened = dos.open("\\autoexec.bat", 0);
    if (!opened.ok()) {
        beep(p);
        return;
    }
    static_assert(searchAreaSize > keyWordLength + 1);
    std::array<uint8_t, searchAreaSize> area{};  // zeros behind the file's end
    dos.read(opened.ax, area.data(), searchAreaSize);
    if (!dos.close(opened.ax).ok()) beep(p);
    int place = findKeyWord(area.data());
    if (place < 0) return;
    // The ninth character (normally "=") is skipped unexamined.
    takeValue(p, area.data(), place + keyWordLength + 1);
}

const char* dataFileName(const Program& p) {
    return p.screen.videoSegment == 0xB000 ? "quil5.mon" : "quil5.dat";
}

void enterDataDirectory(Program& p) {
    selectDrive(p, p.cmd.dataDrive);
    if (!driveValid(p, p.cmd.dataDrive)) {
        beep(p);
        selectDrive(p, p.cmd.startDrive);
    }
    if (p.cmd.dataPath[0] == 0 || !p.m.dos().changeDir(p.cmd.dataPath).ok()) beep(p);
}

void returnToStartDirectory(Program& p) {
    selectDrive(p, p.cmd.startDrive);
    p.m.dos().changeDir(p.cmd.startDirectory);
}

void loadSettings(Program& p) {
    Dos& dos = p.m.dos();
    enterDataDirectory(p);
    DosResult opened = dos.open(dataFileName(p), 0);
    if (opened.ok()) {
        // A short file fills only its length; the defaults stay behind it.
        dos.read(opened.ax, &p.settings, sizeof(SettingsBlock));
        p.settings.listColour = p.settings.normalColour;
        dos.close(opened.ax);
    }
    returnToStartDirectory(p);
}

void saveSettings(Program& p) {
    Dos& dos = p.m.dos();
    enterDataDirectory(p);
    // Created anew over the old file; DOS puts the new file in the old one's place at the
    // close only when it was written whole, so a full disk leaves the old file as it was. Its
    // room comes first: a file written in place is then not cut short either.
    DosResult opened = dos.create(dataFileName(p), 0);
    if (opened.ok()) {
        uint32_t position = 0;
        if (dos.reserve(opened.ax, sizeof(SettingsBlock)).ok() && dos.seek(opened.ax, 0, 0, position).ok()) {
            dos.write(opened.ax, &p.settings, sizeof(SettingsBlock));
        }
        dos.close(opened.ax);
    }
    returnToStartDirectory(p);
}

} // namespace qm
