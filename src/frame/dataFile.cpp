// The data directory and the data file: the SettingsBlock is read once at start-up and written
// once at a regular exit, as the whole file, 198 bytes, no header.
#include "frame/dataFile.h"

#include <array>
#include <string>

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

std::string dosErrorText(uint16_t code) {
    switch (code) {
    case dosErrPathNotFound: return "no such folder";
    case dosErrTooManyOpenFiles: return "too many open files";
    case dosErrAccessDenied: return "access denied";
    case dosErrWriteProtect: return "the disk is write-protected";
    case dosErrNotReady: return "the drive is not ready";
    case dosErrWriteFault: return "write fault";
    default: return "DOS error " + std::to_string(code);
    }
}

bool isDataFileName(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    for (char& c : name) c = char(upcase(uint8_t(c)));
    return name == "QUIL5.DAT" || name == "QUIL5.MON";
}

// Why what stands under the data file's name is no data file that the save may replace;
// empty when it is one, or nothing stands there. Only a data file is ever replaced: a link
// of the user's own is written through only when it leads to a data file (a file of that
// name and at most the block's size), never to some other file.
std::string whyNotReplaced(Program& p) {
    HostEntry e;
    if (!p.m.dos().hostEntry(dataFileName(p), e).ok()) return {};  // DOS says why, below
    using Kind = HostEntry::Kind;
    switch (e.kind) {
    case Kind::none: return {};
    case Kind::directory: return e.hostPath + " is a folder";
    case Kind::fifo: return e.hostPath + " is a FIFO";
    case Kind::device: return e.hostPath + " is a device";
    case Kind::other: return e.hostPath + " is not a file";
    case Kind::danglingLink: return e.hostPath + " is a link to nothing";
    case Kind::refusedLink:
        return e.hostPath + " is a link that another user made in a folder that others may write";
    case Kind::file: break;
    }
    if (e.link && !isDataFileName(e.linkedPath))
        return e.hostPath + " is a link to " + e.linkedPath + ", which is not a data file";
    if (e.size > sizeof(SettingsBlock))
        return e.hostPath + " is not a data file (" + std::to_string(e.size) + " bytes, not " +
               std::to_string(sizeof(SettingsBlock)) + ")";
    return {};
}

// Created anew over the old file; DOS puts the new file in the old one's place at the close
// only when it was written whole, so a full disk leaves the old file as it was. Why the file
// could not be written, or empty.
std::string writeDataFile(Program& p) {
    Dos& dos = p.m.dos();
    HostEntry e;
    const std::string name = dos.hostEntry(dataFileName(p), e).ok() ? e.hostPath : std::string(dataFileName(p));
    DosResult opened = dos.create(dataFileName(p), 0);
    if (!opened.ok()) {
        uint16_t attributes = 0;
        if (dos.getAttributes(dataFileName(p), attributes).ok() && (attributes & attr::readOnly))
            return name + " is read-only";
        return name + " cannot be created (" + dosErrorText(opened.ax) + ")";
    }
    uint32_t position = 0;
    DosResult written{true, 0};
    if (dos.reserve(opened.ax, sizeof(SettingsBlock)).ok() && dos.seek(opened.ax, 0, 0, position).ok())
        written = dos.write(opened.ax, &p.settings, sizeof(SettingsBlock));
    const bool closed = dos.close(opened.ax).ok();
    if (!written.ok() || written.ax < sizeof(SettingsBlock))
        return name + " could not be written whole: the disk is full, or the file would pass a size limit";
    if (!closed) return name + " could not be written";
    return {};
}

}  // namespace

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

const char* dataFileName(const Program& p) { return p.screen.videoSegment == 0xB000 ? "quil5.mon" : "quil5.dat"; }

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
    enterDataDirectory(p);
    p.settingsNotSaved = whyNotReplaced(p);
    if (p.settingsNotSaved.empty()) p.settingsNotSaved = writeDataFile(p);
    returnToStartDirectory(p);
}

}  // namespace qm
