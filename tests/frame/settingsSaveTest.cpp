// The save at the exit replaces only a data file, and every save that does not happen is
// said in the line after the run with exit status 3: a folder, a FIFO, a device or a link to
// nothing under the data file's name, a link of the user's own to some other file, a file
// too long to be a data file, a read-only data file, a file-size limit, a full disk. The
// user's own link to a data file is written through; a writable data file in a folder that
// cannot be written is saved and nothing is said.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/frameRun.h"
#include "support/smallDisk.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// A run that changes a setting (Alt-S, the sound) and quits.
RunResult runChangingASetting(TestMachine& t) {
    return runAndQuit(t, [&] { t.press("Alt-S"); });
}

TEST(SettingsSave, OnlyADataFileIsReplacedAndEveryRefusalIsSaid) {
    const std::string other(150, 'p');  // a short file of some other kind, as /etc/hostname
    struct Case {
        const char* what;
        std::function<void(const fs::path& root)> make;
        const char* said;  // the line's reason after the data file's path; empty: saved
    } cases[] = {
        {"a folder", [](const fs::path& r) { fs::create_directory(r / "quil5.dat"); }, " is a folder"},
        {"a FIFO", [](const fs::path& r) { ASSERT_EQ(::mkfifo((r / "quil5.dat").c_str(), 0644), 0); },
         " is a FIFO"},
        {"a link to a device", [](const fs::path& r) { fs::create_symlink("/dev/null", r / "quil5.dat"); },
         " is a device"},
        {"a link to nothing", [](const fs::path& r) { fs::create_symlink("gone/quil5.dat", r / "quil5.dat"); },
         " is a link to nothing"},
        {"the user's link to some other file",
         [&](const fs::path& r) {
             std::ofstream(r / "hostname", std::ios::binary) << other;
             fs::create_symlink("hostname", r / "quil5.dat");
         },
         " is a link to "},
        {"a file too long for a data file",
         [](const fs::path& r) { std::ofstream(r / "quil5.dat", std::ios::binary) << std::string(4000, 'x'); },
         " is not a data file (4000 bytes, not 198)"},
        {"the user's link to a data file",
         [](const fs::path& r) {
             fs::create_directory(r / "kept");
             std::ofstream(r / "kept/quil5.dat", std::ios::binary) << defaultBytes();
             fs::create_symlink("kept/quil5.dat", r / "quil5.dat");
         },
         ""},
        {"a short data file",
         [](const fs::path& r) { std::ofstream(r / "quil5.dat", std::ios::binary) << "\x1e\x1e"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine t;
        c.make(t.root());
        const bool link = fs::is_symlink(t.root() / "quil5.dat");
        RunResult r = runChangingASetting(t);
        ASSERT_TRUE(r.ended);
        if (*c.said) {
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.settingsNotSaved.rfind((t.root() / "quil5.dat").string() + c.said, 0), 0u)
                << r.settingsNotSaved;
            EXPECT_EQ(fs::is_symlink(t.root() / "quil5.dat"), link);
        } else {
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.settingsNotSaved, "");
            std::string saved = t.readFile(link ? "kept/quil5.dat" : "quil5.dat");
            ASSERT_EQ(saved.size(), sizeof(SettingsBlock));
            EXPECT_EQ(uint8_t(saved[96]), 1) << "the sound switched off is saved";
            EXPECT_EQ(fs::is_symlink(t.root() / "quil5.dat"), link) << "the link is kept";
        }
    }
    TestMachine t;  // the file another one pointed to stays as it was
    std::ofstream(t.root() / "hostname", std::ios::binary) << other;
    fs::create_symlink("hostname", t.root() / "quil5.dat");
    runChangingASetting(t);
    EXPECT_EQ(t.readFile("hostname"), other);
    EXPECT_FALSE(fs::exists(t.root() / "gone"));
}

// Under a file-size limit smaller than the data file (prlimit --fsize=100): the old file
// stays, the line says the file could not be written whole. In a child, as the limit is the
// process's.
TEST(SettingsSave, AFileSizeLimitIsSaidAndKeepsTheOldFile) {
    const std::string old = dataFileWithNormal(0x1E);
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        int status = 0;
        {
            TestMachine t;
            t.writeFile("quil5.dat", old);
            struct rlimit limit = {100, 100};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            RunResult r = runChangingASetting(t);
            const bool said = r.settingsNotSaved.find("could not be written whole") != std::string::npos;
            status = r.exitCode == 3 && said && t.readFile("quil5.dat") == old ? 0 : 1;
        }
        std::_Exit(testing::Test::HasFailure() ? 2 : status);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not said, or the old file was lost";
}

// A disk that is really full: a small tmpfs, filled, as the data directory.
TEST(SettingsSave, AFullDiskIsSaidAndKeepsTheOldFile) {
    TestMachine t;
    QM_SMALL_DISK(disk, t.root() / "DISK", 16 * 4096);
    const std::string old = dataFileWithNormal(0x1E);
    t.writeFile("DISK/quil5.dat", old);
    t.writeFile("AUTOEXEC.BAT", "SET QUILDATA=C:\\DISK\r\n");
    disk.fillUpTo(0);
    RunResult r = runChangingASetting(t);
    EXPECT_EQ(r.titleColour, 0x1E);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.settingsNotSaved.find("DISK/quil5.dat could not be written whole"), std::string::npos)
        << r.settingsNotSaved;
    EXPECT_EQ(t.readFile("DISK/quil5.dat"), old);
}

// As a user who may not write the data file: said. A data file the user may write in a
// folder the user may not: saved in place, nothing said.
TEST(SettingsSavePermission, AReadOnlyDataFileIsSaidAndAWritableOneInAReadOnlyFolderIsSaved) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, who may write every file";
    {
        TestMachine t;
        t.writeFile("quil5.dat", defaultBytes());
        ASSERT_EQ(::chmod((t.root() / "quil5.dat").c_str(), 0444), 0);
        RunResult r = runChangingASetting(t);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.settingsNotSaved, (t.root() / "quil5.dat").string() + " is read-only");
        EXPECT_EQ(t.readFile("quil5.dat"), defaultBytes());
    }
    {
        TestMachineOptions o;
        o.startDir = "\\LOCKED";
        TestMachine t(o);
        t.writeFile("LOCKED/quil5.dat", defaultBytes());
        ASSERT_EQ(::chmod((t.root() / "LOCKED").c_str(), 0555), 0);
        RunResult r = runChangingASetting(t);
        ASSERT_EQ(::chmod((t.root() / "LOCKED").c_str(), 0755), 0);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.settingsNotSaved, "");
        EXPECT_EQ(uint8_t(t.readFile("LOCKED/quil5.dat")[96]), 1) << "the change was saved";
    }
}

}  // namespace
}  // namespace qm::test
