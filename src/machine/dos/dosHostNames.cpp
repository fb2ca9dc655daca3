// What the program may learn of the host side of its DOS names: which host file a path
// reaches, the host name behind an 8.3 name, and the DOS name a host name has (or will have)
// in a directory, so that a file copied under its alias keeps its host name; and what kind of
// entry stands under a name.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "hostfiles/hostFiles.h"
#include "machine/dos/hostDos.h"

namespace qm {

DosResult HostDos::identity(const char* path, FileIdentity& id) {
    Place place;
    if (uint16_t e = resolve(path, place)) return fail(e);
    if (!place.isDirectoryItself &&
        (place.hostName.empty() || place.dosName.find_first_of("*?") != std::string::npos))
        return fail(dosErrFileNotFound);
    struct stat st;
    if (::stat(place.hostPath().c_str(), &st) != 0) return fail(dosErrorOf(errno));
    id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return succeed();
}

DosResult HostDos::hostName(const char* path, std::string& name) {
    Place place;
    if (uint16_t e = resolve(path, place)) return fail(e);
    if (place.isDirectoryItself) {
        if (place.dirs.empty()) return fail(dosErrFileNotFound);  // the root has no name
        const std::string& dir = place.dirs.back().hostDir;
        name = dir.substr(dir.rfind('/') + 1);
        return succeed();
    }
    if (place.hostName.empty()) return fail(dosErrFileNotFound);
    name = place.hostName;
    return succeed();
}

DosResult HostDos::dosNameIn(const char* directory, const std::string& hostName, char* dosName13) {
    // A name a directory could hold: no separator, no NUL, not "." or "..".
    if (hostName.empty() || hostName.size() > 255 || hostName == "." || hostName == ".." ||
        hostName.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return fail(dosErrFileNotFound);
    Place place;
    if (uint16_t e = resolve(directory, place)) return fail(e);
    if (!place.isDirectoryItself) return fail(dosErrPathNotFound);
    if (uint16_t e = paths_.list(place.hostDir)) return fail(e);
    dosnames::NameTable& t = paths_.table(place.hostDir);
    if (!t.dosName(hostName)) t.name(std::vector<std::string>{hostName});
    std::optional<std::string_view> dos = t.dosName(hostName);
    if (!dos || dos->size() > 12) return fail(dosErrFileNotFound);
    std::memcpy(dosName13, dos->data(), dos->size());
    dosName13[dos->size()] = 0;
    return succeed();
}

DosResult HostDos::hostEntry(const char* path, HostEntry& entry) {
    Place place;
    if (uint16_t e = resolve(path, place)) return fail(e);
    if (place.isDirectoryItself || place.dosName.find_first_of("*?") != std::string::npos)
        return fail(dosErrFileNotFound);
    entry = HostEntry{};
    // A FIFO or device is in no name table: it stands under the name as given.
    entry.hostPath = DosPaths::join(place.hostDir, place.hostName.empty() ? place.asGiven : place.hostName);
    struct stat st;
    if (::lstat(entry.hostPath.c_str(), &st) != 0) {
        if (errno == ENOENT) return succeed();
        return fail(dosErrorOf(errno));
    }
    if (S_ISLNK(st.st_mode)) {
        entry.link = true;
        hostfiles::Landing landing;
        if (!hostfiles::land(entry.hostPath, landing)) {
            entry.kind = errno == EACCES ? HostEntry::Kind::refusedLink : HostEntry::Kind::danglingLink;
            return succeed();
        }
        if (::fstatat(landing.dir.get(), landing.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            entry.kind = HostEntry::Kind::danglingLink;
            return succeed();
        }
        char resolved[PATH_MAX];
        entry.linkedPath = ::realpath(entry.hostPath.c_str(), resolved) ? resolved : landing.name;
    }
    using Kind = HostEntry::Kind;
    entry.kind = S_ISREG(st.st_mode)                          ? Kind::file
                 : S_ISDIR(st.st_mode)                        ? Kind::directory
                 : S_ISFIFO(st.st_mode)                       ? Kind::fifo
                 : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? Kind::device
                                                              : Kind::other;
    entry.size = uint64_t(st.st_size);
    return succeed();
}

}  // namespace qm
