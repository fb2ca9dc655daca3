// A file created over another (3Ch) is written beside it and takes its place at the close, so
// that a write cut short by a full disk or a file-size limit leaves the old file as it was and
// no empty file behind; links lead the new file to their target, the old file's mode and
// owner are kept, and a link another user planted in a shared sticky directory is refused.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "machine/machineFixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> hostNames(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DosReplace, TheOldFileStaysUntilTheNewOneIsClosedWhole) {
    MachineOnDirs m;
    m.write("DATA.BIN", "the old content");
    ::chmod((m.root() / "DATA.BIN").c_str(), 0640);
    DosResult h = m.dos().create("DATA.BIN", 0);
    ASSERT_TRUE(h.ok());
    ASSERT_EQ(m.dos().write(h.ax, "new", 3).ax, 3);
    EXPECT_EQ(m.read("DATA.BIN"), "the old content") << "replaced before the close";
    ASSERT_TRUE(m.dos().close(h.ax).ok());
    EXPECT_EQ(m.read("DATA.BIN"), "new");
    EXPECT_EQ(hostNames(m.root()), std::vector<std::string>{"DATA.BIN"}) << "a file left beside it";
    struct stat st;
    ASSERT_EQ(::stat((m.root() / "DATA.BIN").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the old file's mode";
    EXPECT_EQ(m.names(), std::vector<std::string>{"DATA.BIN"});

    // A new file is there under its name once closed, and a program that ends without the
    // close leaves nothing.
    DosResult fresh = m.dos().create("NEW.TXT", 0);
    ASSERT_TRUE(fresh.ok());
    m.dos().write(fresh.ax, "n", 1);
    ASSERT_TRUE(m.dos().close(fresh.ax).ok());
    EXPECT_EQ(m.dosRead("NEW.TXT"), "n");
    ASSERT_TRUE(m.dos().create("GONE.TXT", 0).ok());
    m.machine.reset();
    EXPECT_EQ(hostNames(m.root()), (std::vector<std::string>{"DATA.BIN", "NEW.TXT"}));
}

// Through a symbolic link the new file replaces the link's target and the link stays; a link
// to a file not there yet creates that file.
TEST(DosReplace, ALinkLeadsTheNewFileToItsTarget) {
    MachineOnDirs m;
    m.write("REAL/TARGET.DAT", "old");
    fs::create_symlink("REAL/TARGET.DAT", m.root() / "LINK.DAT");
    fs::create_symlink("REAL/LATER.DAT", m.root() / "LATER.DAT");
    for (const char* name : {"LINK.DAT", "LATER.DAT"}) {
        SCOPED_TRACE(name);
        DosResult h = m.dos().create(name, 0);
        ASSERT_TRUE(h.ok());
        ASSERT_EQ(m.dos().write(h.ax, "new", 3).ax, 3);
        ASSERT_TRUE(m.dos().close(h.ax).ok());
        EXPECT_TRUE(fs::is_symlink(m.root() / name));
        EXPECT_EQ(m.read(name), "new");
    }
    EXPECT_EQ(hostNames(m.root() / "REAL"), (std::vector<std::string>{"LATER.DAT", "TARGET.DAT"}));
}

// Under a file-size limit of 100 bytes (in a child process, the limit's signal ignored as the
// program ignores it) a write of 198 bytes is cut short: the old file stays whole, and where
// there was none, none is left.
TEST(DosReplace, AWriteCutShortByTheFileSizeLimitReplacesNothing) {
    MachineOnDirs m;
    const std::string old(150, 'o');
    m.write("OLD.DAT", old);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        const std::string block(198, 'n');
        for (const char* name : {"OLD.DAT", "NONE.DAT"}) {
            DosResult h = m.dos().create(name, 0);
            if (!h.ok()) ::_exit(11);
            DosResult w = m.dos().write(h.ax, block.data(), uint16_t(block.size()));
            if (!w.ok() || w.ax != 100) ::_exit(12);  // a short write, as on a full disk
            m.dos().close(h.ax);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(m.read("OLD.DAT"), old);
    EXPECT_EQ(hostNames(m.root()), std::vector<std::string>{"OLD.DAT"});
}

// A link in a sticky, world-writable directory that belongs neither to us nor to the
// directory's owner is never written through; a link of our own there is.
TEST(DosReplace, ALinkPlantedInASharedStickyDirectoryIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
    MachineOnDirs m;
    m.write("SHARED/.keep", "");
    m.write("VICTIM.TXT", "precious");
    const fs::path shared = m.root() / "SHARED";
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_symlink("../VICTIM.TXT", shared / "PLANTED.TXT");
    ASSERT_EQ(::lchown((shared / "PLANTED.TXT").c_str(), 65534, 65534), 0);
    fs::create_symlink("../VICTIM.TXT", shared / "MINE.TXT");

    DosResult planted = m.dos().create("SHARED\\PLANTED.TXT", 0);
    EXPECT_FALSE(planted.ok());
    EXPECT_EQ(planted.ax, 5) << "access denied";
    EXPECT_EQ(m.read("VICTIM.TXT"), "precious");
    EXPECT_FALSE(m.dos().open("SHARED\\PLANTED.TXT", 1).ok()) << "nor opened for writing";
    EXPECT_FALSE(m.dos().open("SHARED\\PLANTED.TXT", 2).ok());
    EXPECT_EQ(m.dosRead("SHARED\\PLANTED.TXT"), "precious") << "reading through it is no harm";

    DosResult mine = m.dos().create("SHARED\\MINE.TXT", 0);
    ASSERT_TRUE(mine.ok());
    m.dos().write(mine.ax, "mine", 4);
    ASSERT_TRUE(m.dos().close(mine.ax).ok());
    EXPECT_EQ(m.read("VICTIM.TXT"), "mine");
}

}  // namespace
}  // namespace qm::test
