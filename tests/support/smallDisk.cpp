// Small tmpfs disks for the tests that need a real file system to fill up.
#include "support/smallDisk.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qm::test {

// A failed mount does not throw: the object stays usable with mounted() false and the reason in
// whyNot(), so the caller can skip or fail the test.
SmallDisk::SmallDisk(std::filesystem::path at, size_t bytes) : at_(std::move(at)) {
    std::filesystem::create_directories(at_);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("quillmate-test", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
        mounted_ = true;
        return;
    }
    whyNot_ = std::string("mounting a tmpfs takes root or a user namespace mapped to root (") +
              std::strerror(errno) + ")";
}

SmallDisk::~SmallDisk() {
    // Detached, so that a directory still open in the machine does not keep it.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
}

size_t SmallDisk::freeBytes() const {
    struct statvfs vfs {};
    if (::statvfs(at_.c_str(), &vfs) != 0) return 0;
    return size_t(vfs.f_bavail) * vfs.f_frsize;
}

// tmpfs hands out space in whole pages, so the closing check holds only when the difference is a
// multiple of the page size: with 16384 bytes free and 4096 to leave, it writes 12288 bytes, three
// pages of 4096.
void SmallDisk::fillUpTo(size_t left, const std::string& name) const {
    const size_t now = freeBytes();
    ASSERT_GE(now, left) << "the disk has less room than asked to leave";
    std::ofstream out(at_ / name, std::ios::binary);
    out << std::string(now - left, 'f');
    // Closing writes out what the stream still buffers; measured earlier, the free space could
    // come out too high.
    out.close();
    ASSERT_EQ(freeBytes(), left);
}

size_t entriesIn(const std::filesystem::path& dir) {
    return size_t(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

bool setImmutable(const std::filesystem::path& file, bool on) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The present flags are read first and written back with one bit changed, so the file's other
    // flags survive; if the read fails, nothing is set.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

bool smallDisksRequired() {
    const char* v = std::getenv("QM_SMALL_DISKS");
    return v && std::strcmp(v, "required") == 0;
}

}  // namespace qm::test
