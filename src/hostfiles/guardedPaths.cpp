// Paths walked one name at a time from a directory descriptor, each link checked against the
// rule before it is followed: what the kernel would do for the whole path, with the rule held
// in every directory and on every component.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "hostfiles/hostFiles.h"

namespace qm::hostfiles {

namespace {
constexpr int maxLinks = 40;  // as the kernel's limit on links followed in one lookup

// The names of `path`, without the empty ones and ".", in order.
void pushNames(std::deque<std::string>& into, std::string_view path) {
    std::deque<std::string> names;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string_view name = path.substr(start, i - start);
        if (!name.empty() && name != ".") names.emplace_back(name);
        start = i + 1;
    }
    into.insert(into.begin(), names.begin(), names.end());
}

Fd openRoot(bool absolute) { return Fd(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC)); }
}  // namespace

Fd& Fd::operator=(Fd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.release();
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

bool mayFollow(const struct stat& dir, uid_t linkOwner) {
    if (!(dir.st_mode & (S_IWGRP | S_IWOTH))) return true;
    return linkOwner == ::geteuid() || linkOwner == dir.st_uid;
}

bool land(const std::string& path, Landing& out, bool followLast) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    // A trailing slash asks for a directory, through a link too, as it does of the kernel.
    const bool directory = path.back() == '/';
    followLast = followLast || directory;
    Fd dir = openRoot(path[0] == '/');
    if (!dir) return false;
    std::deque<std::string> names;
    pushNames(names, path);
    int links = 0;
    while (!names.empty()) {
        std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (name == "..") {
            Fd up(::openat(dir.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!up) return false;
            dir = std::move(up);
            continue;
        }
        // The entry itself, never what it points to: a link is looked at through this
        // descriptor, so a link swapped in between the look and the read is not read.
        Fd entry(::openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry) {
            if (last && errno == ENOENT) {
                out.dir = std::move(dir);
                out.name = std::move(name);
                return true;
            }
            return false;
        }
        struct stat st;
        if (::fstat(entry.get(), &st) != 0) return false;
        if (S_ISLNK(st.st_mode) && (!last || followLast)) {
            struct stat dirStat;
            if (::fstat(dir.get(), &dirStat) != 0) return false;
            if (!mayFollow(dirStat, st.st_uid)) {
                errno = EACCES;
                return false;
            }
            if (++links > maxLinks) {
                errno = ELOOP;
                return false;
            }
            char to[PATH_MAX];
            ssize_t n = ::readlinkat(entry.get(), "", to, sizeof to);
            if (n < 0) return false;
            if (size_t(n) >= sizeof to || n == 0) {
                errno = n == 0 ? ENOENT : ENAMETOOLONG;
                return false;
            }
            std::string_view target(to, size_t(n));
            if (target[0] == '/') {
                dir = openRoot(true);
                if (!dir) return false;
            }
            pushNames(names, target);
            continue;
        }
        if (last && directory && !S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        if (last) {
            out.dir = std::move(dir);
            out.name = std::move(name);
            return true;
        }
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        dir = std::move(entry);
    }
    // The path named a directory itself ("/", "..", a link to "."): it lands as "." in it.
    out.dir = std::move(dir);
    out.name = std::string(1, '.');  // (an assignment of "." trips a false -Wrestrict in GCC 12)
    return true;
}

int openGuarded(const std::string& path, int flags, mode_t mode) {
    const bool exclusive = (flags & O_CREAT) && (flags & O_EXCL);
    Landing l;
    if (!land(path, l, !(flags & O_NOFOLLOW) && !exclusive)) return -1;
    // The last name was no link when it was looked at; one that appears since is refused.
    return ::openat(l.dir.get(), l.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

}  // namespace qm::hostfiles
