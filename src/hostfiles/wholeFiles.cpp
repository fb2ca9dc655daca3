// Files that appear under their name only when whole, and the clean-up of the temporaries of
// runs that were killed before they could link theirs in or remove them.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "hostfiles/hostFiles.h"

namespace qm::hostfiles {

namespace {
constexpr std::string_view marker = ".quillmate-";  // between the name and the process id
constexpr int hexDigits = 8;
constexpr time_t staleAfterSeconds = 60;

uint32_t randomPart() {
    uint32_t r = 0;
    if (::getrandom(&r, sizeof r, GRND_NONBLOCK) == sizeof r) return r;
    static uint32_t seed = uint32_t(::getpid()) * 2654435761u ^ uint32_t(::time(nullptr));
    seed = seed * 1103515245u + 12345u;
    return seed;
}

// Links the unnamed file `fd` in as `name` in `dir`: directly where the process may
// (AT_EMPTY_PATH needs the capability to look files up by handle), else through /proc.
bool linkIn(int fd, int dir, const std::string& name) {
    if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, proc, dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Whether an unnamed file can be linked in: through /proc, which every process may use (the
// direct way needs a capability that even root in a container may lack).
bool canLinkUnnamed(int fd) {
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::access(proc, F_OK) == 0;
}

bool unnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }
}  // namespace

std::string temporaryName(const std::string& name) {
    char tail[48];
    std::snprintf(tail, sizeof tail, "%.*s%d-%08x", int(marker.size()), marker.data(), int(::getpid()),
                  randomPart());
    std::string base = name.substr(0, std::min<size_t>(name.size(), NAME_MAX - 1 - std::string_view(tail).size()));
    return "." + base + tail;
}

bool isTemporaryName(std::string_view entry, pid_t* pid) {
    if (entry.empty() || entry[0] != '.') return false;
    size_t at = entry.rfind(marker);
    if (at == std::string_view::npos || at == 0) return false;
    std::string_view rest = entry.substr(at + marker.size());
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != hexDigits) return false;
    long long id = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9' || id > INT_MAX / 10) return false;
        id = id * 10 + (c - '0');
    }
    for (char c : rest.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    if (pid) *pid = pid_t(id);
    return true;
}

bool WholeFile::create(int dirFd, const std::string& name, mode_t mode, Temporary kind) {
    discard();
    dir_ = Fd(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    if (!dir_) return false;
    name_ = name;
    committed_ = false;
    if (kind == Temporary::unnamedWherePossible) {
        fd_ = Fd(::openat(dir_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
        if (fd_ && canLinkUnnamed(fd_.get())) return true;
        if (!fd_ && !unnamedUnsupported(errno)) return false;
        fd_ = Fd();
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        temporary_ = temporaryName(name);
        fd_ = Fd(
            ::openat(dir_.get(), temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd_ || errno != EEXIST) break;
    }
    if (!fd_) temporary_.clear();
    return bool(fd_);
}

bool WholeFile::create(const std::string& path, mode_t mode, Temporary kind) {
    Landing l;
    return land(path, l) && create(l.dir.get(), l.name, mode, kind);
}

std::FILE* WholeFile::stream() const {
    if (!fd_) {
        errno = EBADF;
        return nullptr;
    }
    int copy = ::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0);
    std::FILE* f = copy < 0 ? nullptr : ::fdopen(copy, "wb");
    if (!f && copy >= 0) {
        int error = errno;
        ::close(copy);
        errno = error;
    }
    return f;
}

bool WholeFile::commit(bool replace) {
    if (!fd_ || committed_) {
        errno = EBADF;
        return false;
    }
    bool done = ::fsync(fd_.get()) == 0;
    if (done && temporary_.empty()) {
        done = linkIn(fd_.get(), dir_.get(), name_);
        if (!done && errno == EEXIST && replace) {
            // Linked in under a temporary name first, then renamed over the old file in one step.
            std::string temporary;
            for (int attempt = 0; attempt < 20 && !done && errno == EEXIST; ++attempt) {
                temporary = temporaryName(name_);
                done = linkIn(fd_.get(), dir_.get(), temporary);
            }
            if (done && ::renameat(dir_.get(), temporary.c_str(), dir_.get(), name_.c_str()) != 0) {
                int error = errno;
                ::unlinkat(dir_.get(), temporary.c_str(), 0);
                errno = error;
                done = false;
            }
        }
    } else if (done && replace) {
        done = ::renameat(dir_.get(), temporary_.c_str(), dir_.get(), name_.c_str()) == 0;
    } else if (done) {
        done = ::renameat2(dir_.get(), temporary_.c_str(), dir_.get(), name_.c_str(), RENAME_NOREPLACE) == 0;
        if (!done && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: a second name, then the first goes.
            done = ::linkat(dir_.get(), temporary_.c_str(), dir_.get(), name_.c_str(), 0) == 0;
            if (done) ::unlinkat(dir_.get(), temporary_.c_str(), 0);
        }
    }
    if (!done) {
        int error = errno;
        discard();
        errno = error;
        return false;
    }
    temporary_.clear();
    committed_ = true;
    return true;
}

void WholeFile::discard() {
    if (fd_ && !committed_ && !temporary_.empty()) ::unlinkat(dir_.get(), temporary_.c_str(), 0);
    fd_ = Fd();
    dir_ = Fd();
    temporary_.clear();
}

bool canCreateIn(const std::string& dir) {
    Fd dirFd(openGuarded(dir, O_PATH | O_DIRECTORY));
    WholeFile probe;  // dropped, and so removed, when it goes
    return dirFd && probe.create(dirFd.get(), "probe", 0600, WholeFile::Temporary::named);
}

int removeStaleTemporaries(const std::string& dir) {
    int fd = openGuarded(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return 0;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return 0;
    }
    const uid_t user = ::geteuid();
    const pid_t self = ::getpid();
    const time_t now = std::time(nullptr);
    int removed = 0;
    while (dirent* e = ::readdir(d)) {
        pid_t pid = 0;
        if (!isTemporaryName(e->d_name, &pid) || pid == self) continue;
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != user)
            continue;
        if (now - st.st_mtime < staleAfterSeconds) continue;  // perhaps a run elsewhere still writes it
        if (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
        if (::unlinkat(fd, e->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

}  // namespace qm::hostfiles
