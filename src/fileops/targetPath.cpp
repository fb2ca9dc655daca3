// The target directory of copy and move: typed into a prompt, normalised into a directory
// path that ends in a backslash, and compared with the directory the list shows.
#include <cctype>
#include <cstring>
#include <string>

#include "fileops/copyMoveParts.h"
#include "filelist/driveServices.h"
#include "machine/machine.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

// A DOS path without its trailing backslash, for comparing directories ("\\" is the root, "").
std::string withoutTrailingBackslash(std::string path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upcase(uint8_t(a[i])) != upcase(uint8_t(b[i]))) return false;
    return true;
}

// "\\" + DOS function 47h's answer for a drive (0 = A); empty when the drive has none.
std::string currentDirectoryOf(Program& p, uint8_t drive) {
    char dir[64] = {};
    if (!p.m.dos().currentDir(uint8_t(drive + 1), dir).ok()) return {};
    return std::string("\\") + dir;
}

// The target directory as a path the DOS calls take: a bare drive ("D:") as "D:.".
std::string targetDirectory(const FileOpsState& f) {
    std::string dir(f.targetPath, f.targetNameAt);
    dir = dir.c_str();  // up to the name position's NUL
    if (!dir.empty() && dir.back() == ':') dir += '.';
    return dir;
}

}  // namespace

bool askTargetPath(Program& p) {
    ScreenState& s = p.screen;
    FileOpsState& f = p.fileOps;
    setWindow(p, 10, 14, 77, 18);
    s.textAttr = p.settings.hiliteColour;
    openWindow(p);
    drawFrame(p);
    setWindow(p, 11, 15, 76, 17);
    gotoCell(p, 15, 11);
    writeCoded(p, p.fileOps.moving ? "Enter path to move files to:" : "Enter path to copy to:\r");
    setHardwareCursor(p);
    showCursor(p);
    std::memset(f.targetInput, 0, sizeof f.targetInput);
    f.targetInput[0] = FileOpsState::targetCapacity;
    lineInput(p, f.targetInput);
    hideCursor(p);
    bool typed = f.targetInput[1] != lineInputEscaped;
    if (typed) normaliseTarget(p);
    closeWindow(p);
    return typed;
}

void normaliseTarget(Program& p) {
    FileOpsState& f = p.fileOps;
    const uint8_t count = f.targetInput[1] == lineInputEscaped ? 0 : f.targetInput[1];
    const char* typed = reinterpret_cast<const char*>(f.targetInput + 2);
    std::string path(typed, count);
    f.targetDrive = p.m.dos().currentDisk();
    size_t colon = path.find(':');
    if (colon != std::string::npos) {
        // The character in front of the colon names the drive; a colon typed first names none
        // that exists, so creating the target fails.
        f.targetDrive = colon > 0 ? uint8_t(upcase(uint8_t(path[colon - 1])) - 'A') : 0xFF;
    }
    // Nothing typed names no directory: the empty target makes creating the first file fail.
    // A drive letter alone names that drive's current directory, as DOS reads "D:NAME".
    if (!path.empty() && path.back() != ':') {
        if (path.back() != '\\') path += '\\';
        if (colon == std::string::npos && path.front() != '\\') path.insert(path.begin(), '\\');
    }
    std::memset(f.targetPath, 0, sizeof f.targetPath);
    std::memcpy(f.targetPath, path.data(), path.size());
    // The name of each file goes behind the directory; after an empty one, behind a NUL, so
    // that the target name stays empty.
    f.targetNameAt = uint8_t(path.empty() ? 1 : path.size());
}

bool targetIsListedDirectory(Program& p) {
    FileOpsState& f = p.fileOps;
    Dos& dos = p.m.dos();
    std::string target = targetDirectory(f);
    if (target.empty()) return false;
    const uint8_t current = dos.currentDisk();
    std::string listed = currentDirectoryOf(p, current);

    // The same directory reached through another name of it (a linked directory, another drive
    // over the same host directory): the same host directory.
    FileIdentity a, b;
    if (dos.identity(target.c_str(), a).ok() && dos.identity(".", b).ok() && a == b) return true;

    if (f.targetDrive != current) return false;
    std::string full(f.targetPath, f.targetNameAt);
    size_t colon = full.find(':');
    if (colon != std::string::npos) {
        full.erase(0, colon + 1);
        // A drive letter without a leading backslash counts from that drive's current directory.
        if (full.empty() || full.front() != '\\') {
            std::string base = currentDirectoryOf(p, f.targetDrive);
            if (base.size() > 1) base += '\\';
            full = base + full;
        }
    }
    return equalIgnoringCase(withoutTrailingBackslash(full), withoutTrailingBackslash(listed));
}

bool targetIsSource(Program& p) {
    Dos& dos = p.m.dos();
    FileIdentity source, target;
    return dos.identity(p.fileList.nameBuffer, source).ok() && dos.identity(p.fileOps.targetPath, target).ok() &&
           source == target;
}

void keepHostName(Program& p) {
    FileOpsState& f = p.fileOps;
    Dos& dos = p.m.dos();
    std::string host;
    if (!f.targetPath[0] || !dos.hostName(p.fileList.nameBuffer, host).ok()) return;
    char* name = f.targetPath + f.targetNameAt;
    if (equalIgnoringCase(host, name)) return;  // the 8.3 name is the host name
    char dosName[13];
    if (dos.dosNameIn(targetDirectory(f).c_str(), host, dosName).ok()) std::memcpy(name, dosName, 13);
}

}  // namespace qm
