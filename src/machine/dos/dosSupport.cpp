// The host calls the DOS pieces share: an entry's DOS attributes, the read-only mount test
// and the descriptor that closes itself.
#include "machine/dos/dosSupport.h"

#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qm {

namespace {
// Who this process writes as, asked once: the read-only attribute follows the kernel's rule
// for the mode bits, so telling it costs no call per file (a listing of 100,000 files would
// otherwise pay one more for each).
struct Writer {
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    std::vector<gid_t> groups;
    Writer() {
        int n = ::getgroups(0, nullptr);
        if (n > 0) {
            groups.resize(size_t(n));
            n = ::getgroups(n, groups.data());
            groups.resize(size_t(std::max(n, 0)));
        }
    }
    bool mayWrite(const struct stat& st) const {
        if (uid == 0) return true;  // root may write anything
        if (st.st_uid == uid) return st.st_mode & S_IWUSR;
        if (st.st_gid == gid || std::find(groups.begin(), groups.end(), st.st_gid) != groups.end())
            return st.st_mode & S_IWGRP;
        return st.st_mode & S_IWOTH;
    }
};

const Writer& writer() {
    static const Writer w;
    return w;
}
}  // namespace

bool onReadOnlyMount(int fd) {
    struct statvfs vfs {};
    return ::fstatvfs(fd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
}

bool dosAttributes(int dirFd, const char* name, uint8_t& attributes, struct stat& st, int readOnlyMount) {
    if (::fstatat(dirFd, name, &st, 0) != 0) return false;
    const char* base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    uint8_t hidden = base[0] == '.' ? attr::hidden : 0;
    if (S_ISDIR(st.st_mode)) {
        attributes = uint8_t(attr::directory | hidden);
        return true;
    }
    if (!S_ISREG(st.st_mode)) return false;
    attributes = uint8_t(attr::archive | hidden);
    if (!writer().mayWrite(st)) {
        attributes |= attr::readOnly;
    } else {
        if (readOnlyMount < 0) {
            struct statvfs vfs {};
            readOnlyMount = dirFd == AT_FDCWD ? ::statvfs(name, &vfs) == 0 && (vfs.f_flag & ST_RDONLY)
                                              : onReadOnlyMount(dirFd);
        }
        if (readOnlyMount) attributes |= attr::readOnly;
    }
    return true;
}

HostFd& HostFd::operator=(HostFd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

HostFd::~HostFd() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace qm
