#pragma once
// A real file system of a few KiB (tmpfs) mounted over a directory for the length of a test,
// so that a disk fills where the host's own accounting says: in whole pages, with the kernel's
// own answers to a write, a reservation or a rename. Mounting takes root (or a user namespace
// that maps the user to root: unshare --user --map-root-user --mount); elsewhere the test is
// skipped with the reason, and with QM_SMALL_DISKS=required in the environment (CI) the skip is
// a failure instead.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace qm::test {

class SmallDisk {
public:
    // Mounts a tmpfs of `bytes` (a multiple of the page size) over the directory `at`.
    SmallDisk(std::filesystem::path at, size_t bytes);
    ~SmallDisk();  // unmounts it, with everything on it
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    // Bytes free on it now.
    size_t freeBytes() const;
    // Fills it up to `left` free bytes with a file of its own (`name`).
    void fillUpTo(size_t left, const std::string& name = "FILLER.BIN") const;

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string whyNot_;
};

bool smallDisksRequired();

// How many entries a directory holds (hidden ones too).
size_t entriesIn(const std::filesystem::path& dir);
// Makes a file immutable (no rename over it, no write) or lets it be again; false where the
// file system or our rights do not allow it.
bool setImmutable(const std::filesystem::path& file, bool on);

}  // namespace qm::test

// Skips the test (or fails it, where small disks are required) when the SmallDisk `disk` could
// not be mounted; in a fixture's SetUp too.
#define QM_REQUIRE_MOUNTED(disk)                                                              \
    if (!(disk).mounted()) {                                                                  \
        if (::qm::test::smallDisksRequired()) FAIL() << "no small disk: " << (disk).whyNot(); \
        GTEST_SKIP() << "no small disk: " << (disk).whyNot();                                 \
    }

// Declares `disk`, a SmallDisk over `dir` of `bytes`, and requires it mounted.
#define QM_SMALL_DISK(disk, dir, bytes)     \
    ::qm::test::SmallDisk disk(dir, bytes); \
    QM_REQUIRE_MOUNTED(disk)
