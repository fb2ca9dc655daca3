// Host places: the drive and DOS path of the working directory, the XDG directories and the
// default printer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "terminal/hostPlaces.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A root holds a directory only at a whole path component: "/srv/database" begins with the letters
// of "/srv/data" yet falls back to C. A trailing slash on a root makes no difference, so
// "/srv/dat/" holds "/srv/dat" itself.
TEST(HostPlaces, TheLongestRootHoldingTheDirectoryWins) {
    // "/" comes first and holds every case below, so taking the first match instead of the longest
    // would answer C throughout.
    const std::vector<DriveMapping> drives = {
        {'C', "/"}, {'D', "/srv/data"}, {'E', "/srv/data/deep"}, {'F', "/srv/dat/"}};
    struct Case { const char* dir; char drive; };
    for (Case c : {Case{"/", 'C'}, Case{"/home/me", 'C'}, Case{"/srv/data", 'D'},
                   Case{"/srv/data/x", 'D'}, Case{"/srv/data/deep/y", 'E'},
                   Case{"/srv/database", 'C'}, Case{"/srv/dat", 'F'}, Case{"/srv/dat/z", 'F'}}) {
        const DriveMapping* d = driveHolding(drives, c.dir);
        ASSERT_TRUE(d) << c.dir;
        EXPECT_EQ(d->letter, c.drive) << c.dir;
    }
    EXPECT_EQ(driveHolding({{'D', "/srv/data"}}, "/home/me"), nullptr);
}

class HostPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's
        // directories.
        root_ = fs::temp_directory_path() / ("qm-places-" + std::to_string(::getpid()));
        fs::create_directories(root_);
        // canonical() needs an existing path, so it follows the creation; it resolves symbolic
        // links in the temporary path.
        root_ = fs::canonical(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    // Creates the directory before asking for its DOS path, because the answer also depends on
    // which names lie beside it on disk.
    std::optional<std::string> dosPath(const std::string& relative, std::string& unnamed) {
        fs::create_directories(root_ / relative);
        return dosPathBelow(root_.string(), (root_ / relative).string(), unnamed);
    }
    fs::path root_;
};

TEST_F(HostPathsTest, DosPathsOfPlainNames) {
    std::string unnamed;
    // The root itself gives an empty path, not a backslash.
    EXPECT_EQ(dosPathBelow(root_.string(), root_.string(), unnamed), "");
    EXPECT_EQ(dosPath("work/src", unnamed), "\\WORK\\SRC");
    EXPECT_EQ(dosPath("Tools/v1.2/a_b-c~1", unnamed), "\\TOOLS\\V1.2\\A_B-C~1");
    EXPECT_EQ(dosPath("12345678.ABC", unnamed), "\\12345678.ABC");
    EXPECT_EQ(dosPathBelow("/", "/", unnamed), "");
}

TEST_F(HostPathsTest, NamesThatNeedAnAliasAreReported) {
    struct Case { const char* path; const char* unnamed; };
    // Only the component at fault is reported, without its parents: "ok/longername9" gives
    // "longername9", whose 11 characters exceed the 8 of a DOS base name.
    for (Case c : {Case{"ok/longername9", "longername9"}, Case{".config/x", ".config"},
                   Case{"a.b.c", "a.b.c"}, Case{"ext.long", "ext.long"}, Case{"sp ace", "sp ace"},
                   Case{"trail.", "trail."}, Case{"caf\xc3\xa9", "caf\xc3\xa9"},
                   Case{"plus+", "plus+"}}) {
        // Fresh for each case, so a name left by the case before cannot satisfy the check.
        std::string unnamed;
        EXPECT_FALSE(dosPath(c.path, unnamed)) << c.path;
        EXPECT_EQ(unnamed, c.unnamed) << c.path;
    }
}

TEST_F(HostPathsTest, NamesThatCollideWhenFoldedAreReported) {
    fs::create_directories(root_ / "docs");
    // Two separate directories, which takes a file system that tells case apart; both fold to
    // DOCS, so neither has a DOS name of its own.
    fs::create_directories(root_ / "DOCS");
    std::string unnamed;
    EXPECT_FALSE(dosPath("docs", unnamed));
    EXPECT_EQ(unnamed, "docs");
    EXPECT_TRUE(hasFileFolded(root_.string(), "DOCS"));
    EXPECT_FALSE(hasFileFolded(root_.string(), "AUTOEXEC.BAT"));
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next check.
    std::ofstream(root_ / "autoexec.Bat") << "REM\r\n";
    EXPECT_TRUE(hasFileFolded(root_.string(), "AUTOEXEC.BAT"));
}

TEST_F(HostPathsTest, MakeDirectoriesCreatesParentsAndRefusesFiles) {
    EXPECT_TRUE(makeDirectories((root_ / "a/b/c").string()));
    EXPECT_TRUE(fs::is_directory(root_ / "a/b/c"));
    EXPECT_TRUE(makeDirectories((root_ / "a/b").string()));  // already there
    std::ofstream(root_ / "file") << "x";
    EXPECT_FALSE(makeDirectories((root_ / "file").string()));
    EXPECT_FALSE(makeDirectories((root_ / "file/sub").string()));
}

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied, since the setenv or unsetenv below may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
private:
    // Not copied: the name must outlive the object, as a string literal does.
    const char* name_;
    // Empty when the variable was unset, which differs from one set to an empty string; the
    // destructor then unsets it again.
    std::optional<std::string> old_;
};

TEST_F(HostPathsTest, XdgDirectoriesFollowTheVariablesWhenAbsolute) {
    EnvVar home("HOME", "/home/someone");
    {
        EnvVar c("XDG_CONFIG_HOME", nullptr), d("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(configHome(), "/home/someone/.config");
        EXPECT_EQ(dataHome(), "/home/someone/.local/share");
    }
    {
        EnvVar c("XDG_CONFIG_HOME", "/etc/cfg"), d("XDG_DATA_HOME", "/var/data");
        EXPECT_EQ(configHome(), "/etc/cfg");
        EXPECT_EQ(dataHome(), "/var/data");
    }
    {
        // A relative path and an empty value both count as unset, so the defaults under HOME
        // apply.
        EnvVar c("XDG_CONFIG_HOME", "relative/cfg"), d("XDG_DATA_HOME", "");
        EXPECT_EQ(configHome(), "/home/someone/.config");
        EXPECT_EQ(dataHome(), "/home/someone/.local/share");
    }
}

// The result depends on the machine running the test, so either a printer device or the capture
// file is accepted.
TEST_F(HostPathsTest, DefaultPrinterIsADeviceOrTheCaptureFile) {
    EnvVar d("XDG_DATA_HOME", (root_ / "data").c_str());
    const std::string printer = defaultPrinter();
    if (printer.starts_with("/dev/")) {
        EXPECT_TRUE(printer == "/dev/usb/lp0" || printer == "/dev/lp0");
    } else {
        EXPECT_EQ(printer, (root_ / "data/quillmate/printer-output.prn").string());
        // The fixture's root starts without this directory, so defaultPrinter must have created
        // it.
        EXPECT_TRUE(fs::is_directory(root_ / "data/quillmate"));
    }
}

} // namespace
} // namespace qm
