#pragma once
// Creating and replacing files on the host so that nobody else can turn the write against the
// user: paths are walked one name at a time, following a symbolic link only when the rule
// below allows; new content goes into a file that appears under its name only when whole; and
// the temporaries a killed run left behind are recognised and removed.
//
// The rule, the one the kernel's protected-symlinks setting applies to sticky world-writable
// directories, held here whatever that setting is and in every directory that others may
// write: a symbolic link found in such a directory is followed only when its owner is this
// process's user or the directory's owner.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace qm::hostfiles {

// A descriptor, closed when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    Fd& operator=(Fd&& o) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Whether a link owned by `linkOwner`, found in the directory whose status is `dir`, may be
// followed: always where only the directory's owner may write it.
bool mayFollow(const struct stat& dir, uid_t linkOwner);

// Where a path lands: the directory that holds its last name (an O_PATH descriptor) and that
// name, which need not exist. The name is never a link when `followLast` was asked for.
struct Landing {
    Fd dir;
    std::string name;
};

// Walks `path` (relative to the working directory unless absolute) under the rule. False with
// errno set: EACCES for a link the rule refuses, ELOOP, ENOENT or ENOTDIR for a directory on
// the way that is missing or no directory.
bool land(const std::string& path, Landing& out, bool followLast = true);

// open(2) of `path` with every link on the way under the rule; the last name is followed too
// unless `flags` hold O_NOFOLLOW or O_CREAT with O_EXCL. Always close-on-exec. -1 with errno.
int openGuarded(const std::string& path, int flags, mode_t mode = 0);

// The name a named temporary of `name` takes: hidden, with the program's name, this process's
// id and a random part, so that a later run knows it for one of its own. At most NAME_MAX.
std::string temporaryName(const std::string& name);
// Whether `entry` is such a name, and of which process.
bool isTemporaryName(std::string_view entry, pid_t* pid = nullptr);

// New content for a file, which appears under its name only once it is whole: written into an
// unnamed file (O_TMPFILE) in the target's directory, linked in by commit(). Where the file
// system has no unnamed files, into a hidden named temporary (temporaryName) renamed by
// commit(). Dropped, unnamed or named, when it goes uncommitted.
class WholeFile {
public:
    WholeFile() = default;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    ~WholeFile() { discard(); }

    // How the content is kept until commit(): unnamed where the file system allows, or in a
    // named temporary from the start (what a file system without unnamed files gets anyway).
    enum class Temporary { unnamedWherePossible, named };
    // A file to become `name` in the directory `dirFd` (a Landing's), with `mode` less the
    // umask. False with errno set.
    bool create(int dirFd, const std::string& name, mode_t mode = 0666,
                Temporary kind = Temporary::unnamedWherePossible);
    // The same for `path`, landed under the rule.
    bool create(const std::string& path, mode_t mode = 0666, Temporary kind = Temporary::unnamedWherePossible);

    int fd() const { return fd_.get(); }
    bool unnamed() const { return temporary_.empty(); }
    // A stdio stream onto the new content, on a descriptor of its own that its caller closes
    // (with fclose) before commit(). Null with errno set.
    std::FILE* stream() const;

    // Flushes the content to the disk and gives it its name: over a file of that name when
    // `replace`, otherwise failing with EEXIST where the name is taken. False with errno set,
    // the file dropped and an old one of the name as it was.
    bool commit(bool replace);
    // Drops the new content; what its name held stays as it was.
    void discard();

private:
    Fd dir_, fd_;
    std::string name_, temporary_;  // temporary_: the named fallback's name, empty when unnamed
    bool committed_ = false;
};

// Whether a file can be created in the directory `dir` (landed under the rule): a named
// temporary is made there and removed again. False with errno set (ENOTDIR, EACCES, EROFS...).
bool canCreateIn(const std::string& dir);

// Removes this program's own temporaries that a run which ended without tidying up left in
// `dir`: names isTemporaryName knows, regular files of this user, whose process is gone and
// which nothing wrote to for a minute. Nothing else is touched. The count removed.
int removeStaleTemporaries(const std::string& dir);

}  // namespace qm::hostfiles
