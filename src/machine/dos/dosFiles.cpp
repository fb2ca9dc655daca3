// DOS file handles over host file descriptors: create, open, close, read, write, delete,
// seek, attributes and file date and time, over the handle table of dosOpenFiles.h. Only
// regular files are ever opened.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "hostfiles/hostFiles.h"
#include "machine/dos/hostDos.h"

namespace qm {

namespace {
constexpr uint32_t maxPosition = 0xFFFFFFFFu;

bool hasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// Opened without blocking (a fifo swapped in after the check must not hang us) and checked
// again on the descriptor itself.
int openRegular(const std::string& path, int flags, mode_t mode = 0) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A link that another user planted in a directory that others may write: followed only when
// the user or the directory's owner made it, as everything the program writes follows links.
bool plantedLink(const std::string& link, const struct stat& linkStat) {
    struct stat dir;
    if (::stat(directoryOf(link).c_str(), &dir) != 0) return true;
    return !hostfiles::mayFollow(dir, linkStat.st_uid);
}

// Where a write to `path` lands: the path itself, or through symbolic links the file they
// lead to (which need not exist yet). False, with errno set, for a planted link or a loop.
bool writeTarget(std::string path, std::string& target) {
    // Every directory on the way too, in the links' own targets as well.
    hostfiles::Landing landing;
    if (!hostfiles::land(path, landing) && errno == EACCES) return false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        if (plantedLink(path, st)) {
            errno = EACCES;
            return false;
        }
        char buffer[4096];
        ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return false;
        std::string to(buffer, size_t(n));
        path = to[0] == '/' ? to : directoryOf(path) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

}  // namespace

uint16_t HostDos::newFileTarget(const Place& place, NewTarget& out) {
    if (place.isDirectoryItself || hasWildcards(place.dosName)) return dosErrPathNotFound;
    out.fresh = place.hostName.empty();
    out.hostName = out.fresh ? place.asGiven : place.hostName;
    if (out.fresh) {
        // An alias the directory's table holds for a host name that is not there (yet): the
        // file takes that host name, so its DOS name stays the one asked for.
        if (auto bound = paths_.table(place.hostDir).hostName(place.dosName);
            bound && !dosnames::isPlain83(*bound))
            out.hostName = std::string(*bound);
    }
    if (!writeTarget(DosPaths::join(place.hostDir, out.hostName), out.path)) return dosErrAccessDenied;
    out.exists = ::stat(out.path.c_str(), &out.old) == 0;
    if (out.exists) {
        uint8_t a = 0;
        if (!dosAttributes(AT_FDCWD, out.path.c_str(), a, out.old) || (a & (attr::directory | attr::readOnly)))
            return dosErrAccessDenied;
    }
    return 0;
}

void HostDos::nameCreated(const Place& place, const NewTarget& target, OpenFile* file) {
    if (!target.fresh) return;
    if (!file) {
        paths_.table(place.hostDir).add(target.hostName, place.dosName);
    } else {
        file->tableDir = place.hostDir;
        file->hostName = target.hostName;
        file->dosName = place.dosName;
    }
}

DosResult HostDos::create(const char* path, uint16_t attributes) {
    Place place;
    if (uint16_t e = resolve(path, place)) return fail(e == dosErrFileNotFound ? uint16_t(dosErrPathNotFound) : e);
    if (files_.full()) return fail(dosErrTooManyOpenFiles);
    NewTarget target;
    if (uint16_t e = newFileTarget(place, target)) return fail(e);
    const struct stat& old = target.old;
    // The new content goes into a file of its own (unnamed where the host allows, so that a
    // run killed meanwhile leaves nothing) that takes the name at the close, so that a full
    // disk or a write cut short leaves the old file as it was. A file with other
    // names (hard links) is written in place, as is one in a directory we may not write: it
    // is cut to its new length only once written (see settle), so a room refused before the
    // first write (reserve) leaves it whole.
    OpenFile file{-1, 2, 0};
    mode_t mode = target.exists ? (old.st_mode & 07777) : (attributes & attr::readOnly) ? 0444 : 0666;
    if (!target.exists || old.st_nlink == 1) {
        auto whole = std::make_shared<hostfiles::WholeFile>();
        if (whole->create(target.path, mode)) {
            file.whole = whole;
            file.fd = whole->fd();
            // A host without unnamed files leaves named ones when a run is killed: the first
            // file made in a directory takes away what earlier runs left there.
            if (!whole->unnamed() && files_.firstCreateIn(directoryOf(target.path)))
                hostfiles::removeStaleTemporaries(directoryOf(target.path));
            if (target.exists) {
                // The old file's owner and mode (the creation mask cut the mode).
                if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
                    (void)!::fchown(file.fd, old.st_uid, old.st_gid);
                ::fchmod(file.fd, mode);
            }
        } else if ((errno != EACCES && errno != EPERM) || ::access(directoryOf(target.path).c_str(), W_OK) == 0) {
            // Written in place only where the directory may not be written; any other refusal
            // (a link on the way that may not be followed) is the create's.
            return fail(dosErrorOf(errno, dosErrPathNotFound));
        }
    }
    if (file.fd < 0) {
        file.fd = openRegular(target.path, O_RDWR | O_CREAT, mode);
        if (file.fd < 0) return fail(dosErrorOf(errno, dosErrPathNotFound));
        file.inPlace = true;
    }
    nameCreated(place, target, file.whole ? &file : nullptr);
    listings_.filesChanged();
    file.drive = place.drive;
    return noted(files_.add(file));
}

DosResult HostDos::open(const char* path, uint8_t access) {
    uint8_t mode = access & 0x07;  // the sharing bits above mean nothing to a single program
    if (mode > 2) return fail(dosErrInvalidAccess);
    Place place;
    if (uint16_t e = resolve(path, place)) return fail(e);
    if (place.isDirectoryItself) return fail(dosErrAccessDenied);
    if (hasWildcards(place.dosName)) return fail(dosErrFileNotFound);
    if (paths_.autoexecIsVirtual(place)) {
        if (mode != 0) return fail(dosErrAccessDenied);
        return noted(files_.add({-1, 0, 0}));
    }
    if (place.hostName.empty()) return fail(dosErrFileNotFound);
    std::string hostPath = place.hostPath();
    if (mode != 0 && !writeTarget(hostPath, hostPath)) return fail(dosErrAccessDenied);
    struct stat st;
    if (::stat(hostPath.c_str(), &st) != 0) return fail(dosErrorOf(errno));
    if (!S_ISREG(st.st_mode)) return fail(dosErrAccessDenied);
    if (files_.full()) return fail(dosErrTooManyOpenFiles);
    int fd = openRegular(hostPath, mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR);
    if (fd < 0) return fail(dosErrorOf(errno));
    OpenFile file{fd, mode, 0};
    file.drive = place.drive;
    return noted(files_.add(file));
}

DosResult HostDos::close(uint16_t h) {
    OpenFile* f = files_.handle(h);
    if (!f) return fail(dosErrInvalidHandle);
    OpenFiles::settle(*f);
    OpenFile file = files_.take(h);
    if (!file.whole) {
        bool closed = file.fd < 0 || ::close(file.fd) == 0 || errno == EINTR;
        // Bytes the program was told were written that did not reach the file.
        return closed && !file.tailLost ? succeed() : fail(dosErrWriteFault);
    }
    // A created file takes the old one's place only once it was written whole.
    listings_.filesChanged();
    if (file.tailLost) {
        file.whole->discard();
        return fail(dosErrWriteFault);
    }
    if (file.writeFailed) {  // already told as a short write
        file.whole->discard();
        return succeed();
    }
    if (!file.whole->commit(true)) return fail(errno == EIO ? uint16_t(dosErrWriteFault) : dosErrorOf(errno));
    if (!file.tableDir.empty()) paths_.table(file.tableDir).add(file.hostName, file.dosName);
    return succeed();
}

DosResult HostDos::discard(uint16_t h) {
    OpenFile* f = files_.handle(h);
    if (!f) return fail(dosErrInvalidHandle);
    if (!f->whole) return close(h);  // written in place or opened: nothing to take back
    f->writeFailed = true;
    f->tail.clear();
    return close(h);
}

DosResult HostDos::reserve(uint16_t h, uint32_t bytes) {
    OpenFile* f = files_.handle(h);
    if (!f) return fail(dosErrInvalidHandle);
    if (f->access == 0 || f->fd < 0) return fail(dosErrAccessDenied);
    if (bytes <= f->reserved) return succeed();
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return fail(dosErrInvalidHandle);
    bool room = true;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes > limit.rlim_cur)
        room = false;
    if (room && f->drive && f->drive->capacity) {
        // A disk of a given size counts its room itself, and its writes are never held.
        const uint64_t used = DosPaths::bytesUsed(*f->drive), now = inClusters(uint64_t(st.st_size));
        room = used - now + inClusters(std::max<uint64_t>(uint64_t(st.st_size), bytes)) <= f->drive->capacity;
    } else if (room) {
        int r;
        while ((r = ::fallocate(f->fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes))) != 0 && errno == EINTR) {}
        if (r == 0) {
            f->reserved = bytes;
            return succeed();
        }
        // A host that cannot set room aside: every write is then stored as it comes.
        if (errno == EOPNOTSUPP || errno == ENOSYS) return succeed();
        if (!diskFull(errno)) return fail(dosErrorOf(errno));
        room = false;
        // What the refused call took past the end goes back.
        struct stat after;
        if (::fstat(f->fd, &after) == 0 && after.st_blocks > st.st_blocks) (void)!::ftruncate(f->fd, st.st_size);
    }
    if (room) return succeed();
    f->writeFailed = true;  // the file cannot be whole: a created one replaces nothing
    return fail(dosErrDiskFull);
}

DosResult HostDos::takeModeOf(uint16_t from, uint16_t to, bool exactly) {
    OpenFile* source = files_.handle(from);
    OpenFile* target = files_.handle(to);
    if (!source || !target || source->fd < 0 || target->fd < 0) return fail(dosErrInvalidHandle);
    struct stat st;
    if (::fstat(source->fd, &st) != 0) return fail(dosErrorOf(errno));
    mode_t mode = st.st_mode & 07777;
    if (exactly) {
        // The source's owner too where we may give it (as root); a file that stays ours keeps
        // no set-user or set-group bit of someone else's.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            ::fchown(target->fd, st.st_uid, st.st_gid) != 0)
            mode &= ~mode_t(S_ISUID | S_ISGID);
    } else {
        // As a copy: the bits for user, group and others, less the creation mask.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= 0777 & ~mask;
    }
    if (::fchmod(target->fd, mode) != 0) return fail(dosErrorOf(errno));
    return succeed();
}

DosResult HostDos::read(uint16_t h, void* buffer, uint16_t count) {
    // A copy reads its source between the writes of its target: those keep gathering.
    OpenFile* f = files_.held(h);
    if (!f) return fail(dosErrInvalidHandle);
    files_.flushTailsOf(*f);
    if (f->inPlace) OpenFiles::settle(*f);
    if (f->access == 1) return fail(dosErrAccessDenied);
    if (f->fd < 0) {
        const std::string& text = *m_.config().virtualAutoexec;
        size_t n = f->position < text.size() ? std::min<size_t>(count, text.size() - f->position) : 0;
        std::memcpy(buffer, text.data() + f->position, n);
        f->position += uint32_t(n);
        return succeed(uint16_t(n));
    }
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(f->fd, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (done) break;
            return fail(errno == EISDIR ? dosErrAccessDenied : dosErrReadFault);
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return succeed(uint16_t(done));
}

DosResult HostDos::write(uint16_t h, const void* buffer, uint16_t count) {
    // Other files' tails go to the host first; this file's own may grow.
    files_.flushTailsBut(h);
    OpenFile* f = files_.held(h);
    if (!f) return fail(dosErrInvalidHandle);
    if (f->access == 0 || f->fd < 0) return fail(dosErrAccessDenied);
    listings_.filesChanged();
    return noted(files_.write(*f, static_cast<const uint8_t*>(buffer), count));
}

DosResult HostDos::commit(uint16_t h) {
    OpenFile* f = files_.handle(h);
    if (!f) return fail(dosErrInvalidHandle);
    OpenFiles::settle(*f);
    if (f->tailLost) return fail(uint16_t(dosErrWriteFault));
    if (f->fd >= 0 && f->access != 0 && ::fsync(f->fd) != 0) return fail(uint16_t(dosErrWriteFault));
    return succeed();
}

DosResult HostDos::remove(const char* path) {
    Place place;
    if (uint16_t e = resolve(path, place)) return fail(e);
    if (place.isDirectoryItself || paths_.autoexecIsVirtual(place)) return fail(dosErrAccessDenied);
    if (hasWildcards(place.dosName) || place.hostName.empty()) return fail(dosErrFileNotFound);
    std::string hostPath = place.hostPath();
    uint8_t a = 0;
    struct stat st;
    if (!dosAttributes(AT_FDCWD, hostPath.c_str(), a, st)) {
        if (::lstat(hostPath.c_str(), &st) != 0) return fail(dosErrorOf(errno));
        return fail(dosErrAccessDenied);
    }
    // DOS deletes no directory and no read-only file through this call.
    if (a & (attr::directory | attr::readOnly)) return fail(dosErrAccessDenied);
    if (::unlink(hostPath.c_str()) != 0) return fail(dosErrorOf(errno));
    listings_.filesChanged();
    return succeed();
}

DosResult HostDos::seek(uint16_t h, uint8_t method, int32_t offset, uint32_t& position) {
    OpenFile* f = files_.handle(h);
    if (!f) return fail(dosErrInvalidHandle);
    if (method > 2) return fail(dosErrInvalidFunction);
    int64_t base = 0;
    if (f->fd < 0) {
        if (method == 1) base = f->position;
        if (method == 2) base = int64_t(m_.config().virtualAutoexec->size());
    } else if (method != 0) {
        if (method == 2) OpenFiles::settle(*f);  // the end of an in-place file is where its new content ends
        off_t at = ::lseek(f->fd, 0, method == 1 ? SEEK_CUR : SEEK_END);
        if (at < 0) return fail(dosErrInvalidHandle);
        base = at;
    }
    // From the start, CX:DX is an unsigned position; from here or the end it is signed.
    int64_t target = method == 0 ? int64_t(uint32_t(offset)) : base + offset;
    if (target < 0) return fail(dosErrInvalidFunction);
    if (f->fd >= 0 && ::lseek(f->fd, off_t(target), SEEK_SET) < 0) return fail(dosErrInvalidHandle);
    if (f->fd < 0) f->position = uint32_t(std::min<int64_t>(target, maxPosition));
    // Files beyond 4 GiB answer the largest position DX:AX can hold rather than wrap.
    position = uint32_t(std::min<int64_t>(target, maxPosition));
    return succeed(uint16_t(position));
}

DosResult HostDos::getAttributes(const char* path, uint16_t& attributes) {
    Place place;
    if (uint16_t e = resolve(path, place)) return fail(e);
    if (place.isDirectoryItself) {
        attributes = attr::directory;
        return succeed(attributes);
    }
    if (hasWildcards(place.dosName)) return fail(dosErrFileNotFound);
    if (paths_.autoexecIsVirtual(place)) {
        attributes = attr::archive;
        return succeed(attributes);
    }
    if (place.hostName.empty()) return fail(dosErrFileNotFound);
    uint8_t a = 0;
    struct stat st;
    if (!dosAttributes(AT_FDCWD, place.hostPath().c_str(), a, st)) return fail(dosErrFileNotFound);
    attributes = a;
    return succeed(attributes);
}

DosResult HostDos::getFileTime(uint16_t h, uint16_t& time, uint16_t& date) {
    OpenFile* f = files_.handle(h);
    if (!f) return fail(dosErrInvalidHandle);
    std::time_t when = bootTime_;
    if (f->fd >= 0) {
        struct stat st;
        if (::fstat(f->fd, &st) != 0) return fail(dosErrInvalidHandle);
        when = st.st_mtime;
    }
    dosStamp(when, time, date);
    return succeed(time);
}

DosResult HostDos::setFileTime(uint16_t h, uint16_t time, uint16_t date) {
    OpenFile* f = files_.handle(h);
    if (!f) return fail(dosErrInvalidHandle);
    if (f->fd < 0) return succeed();
    OpenFiles::settle(*f);  // what settling changes would change the date again
    timespec times[2] = {{0, UTIME_OMIT}, {hostTimeOf(time, date), 0}};
    if (::futimens(f->fd, times) != 0) return fail(dosErrorOf(errno));
    listings_.filesChanged();
    return succeed();
}

}  // namespace qm
