// A file moved by a rename of the host's where source and target share a file system, and the
// state that tells a move across file systems whether the source changed while it was copied.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "machine/dos/hostDos.h"

namespace qm {

namespace {

Dos::FileState stateFrom(const struct stat& st) {
    return {{uint64_t(st.st_dev), uint64_t(st.st_ino)},
            uint64_t(st.st_size),
            int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

DosResult HostDos::moveFile(const char* from, const char* to) {
    files_.flushTails();
    Place source, place;
    if (uint16_t e = resolve(from, source)) return fail(e);
    if (source.isDirectoryItself || source.dosName.find_first_of("*?") != std::string::npos ||
        source.hostName.empty() || paths_.autoexecIsVirtual(source))
        return fail(dosErrFileNotFound);
    const std::string sourcePath = source.hostPath();
    uint8_t a = 0;
    struct stat st;
    if (!dosAttributes(AT_FDCWD, sourcePath.c_str(), a, st) || (a & (attr::directory | attr::readOnly)))
        return fail(dosErrAccessDenied);
    if (uint16_t e = resolve(to, place)) return fail(e == dosErrFileNotFound ? uint16_t(dosErrPathNotFound) : e);
    NewTarget target;
    if (uint16_t e = newFileTarget(place, target)) return fail(e);
    struct stat dir;
    const std::string targetDir = target.path.substr(0, target.path.rfind('/') + 1);
    if (::stat(targetDir.empty() ? "." : targetDir.c_str(), &dir) != 0) return fail(dosErrPathNotFound);
    // A drive of a given size is a disk of its own, whatever lies under it.
    const bool ownDisks = source.drive != place.drive && (source.drive->capacity || place.drive->capacity);
    if (dir.st_dev != st.st_dev || ownDisks) return fail(dosErrNotSameDevice);
    if (::rename(sourcePath.c_str(), target.path.c_str()) != 0)
        return fail(errno == EXDEV ? uint16_t(dosErrNotSameDevice) : dosErrorOf(errno, dosErrPathNotFound));
    nameCreated(place, target, nullptr);
    listings_.filesChanged();
    return succeed();
}

DosResult HostDos::stateOf(uint16_t h, FileState& state) {
    OpenFile* f = files_.handle(h);
    if (!f || f->fd < 0) return fail(dosErrInvalidHandle);
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return fail(dosErrInvalidHandle);
    state = stateFrom(st);
    return succeed();
}

DosResult HostDos::stateOf(const char* path, FileState& state) {
    Place place;
    if (uint16_t e = resolve(path, place)) return fail(e);
    if (place.isDirectoryItself || place.hostName.empty()) return fail(dosErrFileNotFound);
    struct stat st;
    if (::stat(place.hostPath().c_str(), &st) != 0) return fail(dosErrorOf(errno));
    state = stateFrom(st);
    return succeed();
}

}  // namespace qm
