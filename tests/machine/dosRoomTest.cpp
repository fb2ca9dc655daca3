// What a write reports is on the host, or has its room set aside (reserve): on a real disk of
// a few pages every count a write returns is in the file, and a reservation the disk cannot
// give fails before anything is written. A file created over one with a second name is
// written in place and cut to its new length only once written; one given up (discard)
// leaves the old file as it was.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/machineFixture.h"
#include "support/smallDisk.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
constexpr size_t page = 4096;

uint64_t hostSize(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

TEST(DosRoom, EveryByteAWriteReportsIsOnTheDisk) {
    MachineOnDirs m;
    QM_SMALL_DISK(disk, m.root(), 8 * page);
    m.write("OPEN.BIN", "");
    uint16_t h = m.dos().open("\\OPEN.BIN", 1).ax;
    const std::string chunk(46000, 'x');
    uint64_t reported = 0;
    for (;;) {
        DosResult w = m.dos().write(h, chunk.data(), uint16_t(chunk.size()));
        ASSERT_TRUE(w.ok());
        reported += w.ax;
        EXPECT_EQ(hostSize(m.root() / "OPEN.BIN"), reported) << "reported written but not on the disk";
        if (w.ax < chunk.size()) break;
    }
    EXPECT_EQ(reported, 8 * page);
    EXPECT_TRUE(m.dos().close(h).ok());
    EXPECT_EQ(hostSize(m.root() / "OPEN.BIN"), 8 * page);
}

TEST(DosRoom, AReservationTheDiskCannotGiveFailsBeforeAByteIsWritten) {
    MachineOnDirs m;
    QM_SMALL_DISK(disk, m.root(), 8 * page);
    m.write("OLD.BIN", "old");
    for (const char* name : {"\\OLD.BIN", "\\NEW.BIN"}) {
        SCOPED_TRACE(name);
        DosResult h = m.dos().create(name, 0);
        ASSERT_TRUE(h.ok());
        DosResult room = m.dos().reserve(h.ax, uint32_t(8 * page));
        EXPECT_FALSE(room.ok());
        EXPECT_EQ(room.ax, dosErrDiskFull);
        EXPECT_TRUE(m.dos().close(h.ax).ok());
        EXPECT_EQ(m.read("OLD.BIN"), "old");
        EXPECT_EQ(entriesIn(m.root()), 1u) << "nothing left beside it";
    }
    // The room there is: every write up to it is reported whole and the file arrives whole,
    // filling the disk to its last byte.
    DosResult h = m.dos().create("\\FULL.BIN", 0);
    const size_t room = disk.freeBytes();
    ASSERT_TRUE(m.dos().reserve(h.ax, uint32_t(room)).ok());
    const std::string chunk(46000, 'f');
    size_t written = 0;
    while (written < room) {
        uint16_t n = uint16_t(std::min(chunk.size(), room - written));
        ASSERT_EQ(m.dos().write(h.ax, chunk.data(), n).ax, n);
        written += n;
    }
    EXPECT_TRUE(m.dos().close(h.ax).ok());
    EXPECT_EQ(hostSize(m.root() / "FULL.BIN"), room);
    EXPECT_EQ(disk.freeBytes(), 0u);
}

TEST(DosRoom, AFileWithASecondNameIsWrittenInPlaceAndCutOnlyOnceWritten) {
    MachineOnDirs m;
    m.write("DATA.BIN", "the old content, longer than the new");
    fs::create_hard_link(m.root() / "DATA.BIN", m.root() / "LINK.BIN");
    DosResult h = m.dos().create("\\DATA.BIN", 0);
    ASSERT_TRUE(h.ok());
    ASSERT_TRUE(m.dos().reserve(h.ax, 3).ok());
    ASSERT_EQ(m.dos().write(h.ax, "new", 3).ax, 3);
    uint32_t end = 0;
    ASSERT_TRUE(m.dos().seek(h.ax, 2, 0, end).ok());
    EXPECT_EQ(end, 3u) << "the end is where the new content ends";
    const uint16_t date = uint16_t((20 << 9) | (1 << 5) | 1);  // 2000-01-01
    ASSERT_TRUE(m.dos().setFileTime(h.ax, 0, date).ok());
    ASSERT_TRUE(m.dos().close(h.ax).ok());
    EXPECT_EQ(m.read("DATA.BIN"), "new");
    EXPECT_EQ(m.read("LINK.BIN"), "new");
    uint16_t time = 0, got = 0;
    uint16_t again = m.dos().open("\\DATA.BIN", 0).ax;
    m.dos().getFileTime(again, time, got);
    m.dos().close(again);
    EXPECT_EQ(got, date) << "cutting the file came before its date";
}

TEST(DosRoom, AFileGivenUpLeavesTheOldOneAsItWas) {
    MachineOnDirs m;
    m.write("OLD.TXT", "the old file");
    DosResult h = m.dos().create("\\OLD.TXT", 0);
    ASSERT_TRUE(h.ok());
    ASSERT_EQ(m.dos().write(h.ax, "part", 4).ax, 4);
    EXPECT_TRUE(m.dos().discard(h.ax).ok());
    EXPECT_EQ(m.read("OLD.TXT"), "the old file");
    EXPECT_EQ(entriesIn(m.root()), 1u);
    EXPECT_FALSE(m.dos().close(h.ax).ok()) << "the handle is closed";
}

// A created file has no name until its close, where the host allows unnamed files: a run killed
// while it writes (here a child process that ends without closing) leaves nothing behind.
TEST(DosRoom, ARunKilledWhileItWritesLeavesNothing) {
    MachineOnDirs m;
    m.write("OLD.BIN", "old");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string chunk(46000, 'n');
        for (const char* name : {"\\OLD.BIN", "\\NEW.BIN"}) {
            DosResult h = m.dos().create(name, 0);
            if (!h.ok() || !m.dos().reserve(h.ax, 10 * 46000).ok()) ::_exit(1);
            for (int i = 0; i < 10; ++i) m.dos().write(h.ax, chunk.data(), uint16_t(chunk.size()));
        }
        ::_exit(entriesIn(m.root()) == 1 ? 0 : 2);  // killed: no close, no tidying up
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a file written showed under a name before its close";
    EXPECT_EQ(m.read("OLD.BIN"), "old");
    EXPECT_EQ(entriesIn(m.root()), 1u);
}

}  // namespace
}  // namespace qm::test
