// DOS, INT 21h, over host directories: drives, current directories, free space, the error
// state of 59h, the printer device and the critical-error handler. Paths, files and searches
// live in dosPaths.cpp, dosFiles.cpp and dosFind.cpp.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "machine/dos/hostDos.h"

namespace qm {

namespace {
constexpr int lastDrive = 5;  // LASTDRIVE=E, the DOS default
}

uint16_t dosErrorOf(int error, uint16_t notFound) {
    switch (error) {
    case ENOENT: return notFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return dosErrPathNotFound;
    case EMFILE:
    case ENFILE: return dosErrTooManyOpenFiles;
    case EBADF: return dosErrInvalidHandle;
    case EROFS: return dosErrWriteProtect;
    case EIO: return dosErrGeneralFailure;
    default: return dosErrAccessDenied;  // EACCES, EPERM, EISDIR, EEXIST and the like
    }
}

DiskFreeInfo dosFreeSpaceOf(uint64_t totalBytes, uint64_t freeBytes) {
    // The answer has 16-bit fields: like DOS on large disks, grow the cluster up to 64 sectors
    // and cap the counts at FFFEh, so free bytes stay below 2 GiB and never wrap.
    constexpr uint64_t bytesPerSector = 512, maxClusters = 0xFFFE, maxSectorsPerCluster = 64;
    uint64_t spc = 1;
    while (spc < maxSectorsPerCluster && totalBytes / (bytesPerSector * spc) > maxClusters) spc *= 2;
    uint64_t cluster = bytesPerSector * spc;
    return {uint16_t(spc), uint16_t(std::min(freeBytes / cluster, maxClusters)), uint16_t(bytesPerSector),
            uint16_t(std::min(totalBytes / cluster, maxClusters))};
}

HostDos::HostDos(Machine& m) : m_(m), paths_(m), listings_(m.clock(), paths_), bootTime_(std::time(nullptr)) {
    // The start directory, looked up like any DOS path; one that does not resolve is the root.
    const std::string& startDir = m.config().startDirectory;
    if (!startDir.empty() && paths_.currentDrive()) {
        std::string path = startDir[0] == '\\' ? startDir : "\\" + startDir;
        changeDir(path.c_str());
    }
    lastError_ = 0;
}

DosResult HostDos::fail(uint16_t code) {
    lastError_ = code;
    return {true, code};
}

uint8_t HostDos::selectDisk(uint8_t drive) {
    if (paths_.driveAt(drive)) paths_.select(drive);
    int count = lastDrive;
    for (const DosPaths::Drive& d : paths_.drives()) count = std::max(count, d.letter - 'A' + 1);
    return uint8_t(count);
}

uint8_t HostDos::currentDisk() { return uint8_t(paths_.current()); }

DiskFreeInfo HostDos::freeSpace(uint8_t drive) {
    files_.flushTails();
    DosPaths::Drive* d = drive == 0 ? paths_.currentDrive() : paths_.driveAt(drive - 1);
    struct statvfs vfs {};
    if (!d || ::statvfs(d->root.c_str(), &vfs) != 0) {
        lastError_ = dosErrInvalidDrive;
        return {0xFFFF, 0, 0, 0};
    }
    if (d->capacity) {
        uint64_t used = DosPaths::bytesUsed(*d);
        return dosFreeSpaceOf(d->capacity, used < d->capacity ? d->capacity - used : 0);
    }
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    return dosFreeSpaceOf(uint64_t(vfs.f_blocks) * unit, uint64_t(vfs.f_bavail) * unit);
}

DosResult HostDos::changeDir(const char* path) {
    Place place;
    if (uint16_t e = resolve(path, place)) return fail(e == dosErrFileNotFound ? uint16_t(dosErrPathNotFound) : e);
    if (!path || !path[0]) return fail(dosErrPathNotFound);
    std::vector<std::string> names = place.dirNames();
    if (!place.isDirectoryItself) {
        if (place.hostName.empty() || place.dosName.find_first_of("*?") != std::string::npos)
            return fail(dosErrPathNotFound);
        if (refusedLink(place.hostPath())) return fail(dosErrAccessDenied);
        struct stat st;
        if (::stat(place.hostPath().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(dosErrPathNotFound);
        names.push_back(place.dosName);
    }
    std::string target = place.isDirectoryItself ? place.hostDir : place.hostPath();
    // A directory that may not be searched cannot be current: nothing in it could be opened.
    if (::access(target.c_str(), X_OK) != 0) return fail(dosErrPathNotFound);
    if (DosPaths::dosPathOf(names).size() > 63) return fail(dosErrPathNotFound);  // 47h's 64 bytes
    place.drive->current = names;
    return succeed();
}

DosResult HostDos::currentDir(uint8_t drive, char* buffer64) {
    DosPaths::Drive* d = drive == 0 ? paths_.currentDrive() : paths_.driveAt(drive - 1);
    if (!d) return fail(dosErrInvalidDrive);
    std::string path = DosPaths::dosPathOf(d->current);
    if (path.size() > 63) path.clear();
    std::copy(path.begin(), path.end(), buffer64);
    buffer64[path.size()] = 0;
    return succeed();
}

ExtendedError HostDos::extendedError() {
    // Class, suggested action and locus as DOS reports them for each code.
    uint8_t errorClass = 13, action = 4, locus = 2;  // unknown, retry after user action, block device
    switch (lastError_) {
    case 0: return {0, 0, 0, 0};
    // clang-format would put each case label, and each statement, on a line of its own: the cases
    // here are a table, a line each.
    // clang-format off
    case dosErrFileNotFound: case dosErrPathNotFound: case dosErrNoMoreFiles:
        errorClass = 8; action = 3; break;               // not found, abort
    case dosErrTooManyOpenFiles: errorClass = 1; action = 4; locus = 1; break;  // out of resource
    case dosErrAccessDenied: errorClass = 3; action = 3; break;                 // authorization
    case dosErrInvalidHandle: case dosErrInvalidAccess: case dosErrInvalidFunction:
        errorClass = 7; action = 4; locus = 1; break;    // application error
    case dosErrInvalidDrive: errorClass = 8; action = 3; break;
    case dosErrWriteProtect: errorClass = 11; action = 7; break;  // media, retry after user action
    case dosErrNotReady: errorClass = 2; action = 7; break;
    case dosErrWriteFault: case dosErrReadFault: case dosErrGeneralFailure:
        errorClass = 11; action = 4; break;
    // clang-format on
    default: break;
    }
    return {lastError_, errorClass, action, locus};
}

void HostDos::printerOutput(uint8_t byte) {
    PrinterPort& port = m_.printerPort();
    // A refused byte is a critical error on the character device PRN; the answer decides:
    // retry tries again (a few times), any other answer gives the byte up and the call fails.
    for (int tries = 0; tries < 8; ++tries) {
        if (port.deviceOutput(byte)) return;
        uint8_t code = port.deviceErrorCode();
        lastError_ = uint16_t(0x13 + code);  // DOS reports critical errors as 13h + code
        uint8_t answer = handler_ ? handler_(CriticalError{0x81, code, 0}) : 3;  // write, device
        if (answer != 1) return;
    }
}

void HostDos::setCriticalErrorHandler(CriticalErrorHandler handler) { handler_ = std::move(handler); }

std::unique_ptr<Dos> makeDos(Machine& m) { return std::make_unique<HostDos>(m); }

}  // namespace qm
