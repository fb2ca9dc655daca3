#pragma once
// What the DOS pieces share about the host: date words, attributes of a host entry, error
// codes, a descriptor that closes itself and the stamp that tells a directory changed.
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <string>

#include "machine/machine.h"

namespace qm {

// Packing of host times into DOS date and time words (local time, 1980..2107).
void dosStamp(std::time_t t, uint16_t& time, uint16_t& date);
// A host time as the readers of entries' details keep it, in 32 bits: seconds from two days
// before the DOS years for a time up to two days after them, else its DOS words, stamped at
// once (such times are rare: localtime_r's lock is seldom met). DosStamps::stamp takes it.
struct KeptTime {
    uint32_t value = 0;
    bool words = false;
};
KeptTime keptTime(std::time_t t);

// dosStamp, remembering the times it stamped by the second: the files of a directory were
// mostly written within minutes of one another, and localtime_r costs far more than a look
// here. The zone is read once, at the first call, and nothing sets it again: a time stamps the
// same every time. For the one thread that hands entries out (localtime_r takes a lock, which
// the threads reading a listing's details would contend for).
class DosStamps {
public:
    void stamp(KeptTime kept, uint16_t& time, uint16_t& date);

private:
    struct Stamped {
        std::time_t t;
        uint16_t time, date;
        bool valid;
    };
    std::array<Stamped, 1024> recent_{};
};
std::time_t hostTimeOf(uint16_t time, uint16_t date);

// The DOS attributes of a host entry (fstatat relative to dirFd); false for what a DOS disk
// cannot hold (pipes, sockets, devices) and for entries that cannot be read or are gone.
// `onReadOnlyMount` tells whether the entry's file system is mounted read-only, which makes
// every file read-only; -1 finds out.
bool dosAttributes(int dirFd, const char* name, uint8_t& attributes, struct stat& st, int onReadOnlyMount = -1);
// Whether the file system holding this descriptor's file is mounted read-only.
bool onReadOnlyMount(int fd);
// Whether the entry at `hostPath` is a link that the host-files rule refuses to follow (another
// user planted it in a directory that others may write), there or on the way to where it leads.
bool refusedLink(const std::string& hostPath);

// A host file descriptor that closes itself.
class HostFd {
public:
    HostFd() = default;
    explicit HostFd(int fd) : fd_(fd) {}
    HostFd(HostFd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    HostFd& operator=(HostFd&& o) noexcept;
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;
    ~HostFd();
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// What tells whether a directory changed since it was read: its identity and time stamps. A
// state is `settled` when it was seen well after the directory last changed: a change in the
// same step of the time stamps would leave them as they were. Stamps with a part of a second
// come from a clock that steps every few milliseconds; stamps in whole seconds may step by
// two (FAT).
struct DirStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{}, ctime{};
    bool settled = false;
    // The stamp of a directory whose status `st` was read after the (real-time) clock said `now`.
    static DirStamp of(const struct stat& st, const timespec& now);
    // Whether `st` shows the directory as it was.
    bool same(const struct stat& st) const;
};

// Function 36h's answer for a disk of this size.
DiskFreeInfo dosFreeSpaceOf(uint64_t totalBytes, uint64_t freeBytes);

// A DOS error code for a failed host call's errno.
uint16_t dosErrorOf(int error, uint16_t notFound = dosErrFileNotFound);

// A drive of a given size counts its room in clusters of this size.
constexpr uint64_t clusterBytes = 512;
inline uint64_t inClusters(uint64_t bytes) { return (bytes + clusterBytes - 1) / clusterBytes * clusterBytes; }

// A write refused for want of room.
inline bool diskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// A failed call's answer, carrying the DOS error code (the caller notes it for 59h).
inline DosResult dosFailure(uint16_t code) { return {true, code}; }

}  // namespace qm
