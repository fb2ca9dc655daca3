// Host places: the drive and DOS path of the working directory, the XDG directories and the
// default printer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "launcher/hostPlaces.h"
#include "support/quietHost.h"
#include "support/scratchDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// C: at "/" holds every absolute path here, so it wins only where no longer root matches. It
// stands first in the list, which shows that the length of the root decides and not its place.
TEST(HostPlaces, TheLongestRootHoldingTheDirectoryWins) {
    // F: is written with a trailing slash and still has to hold /srv/dat itself, not just what
    // lies below it.
    const std::vector<DriveMapping> drives = {
        {'C', "/"}, {'D', "/srv/data"}, {'E', "/srv/data/deep"}, {'F', "/srv/dat/"}};
    struct Case {
        const char* dir;
        char drive;
    };
    // Roots match on whole path components: /srv/database starts with the letters of D:'s root,
    // yet it isn't below it and falls to C:. /srv/data/deep/y lies under C:, D: and E:, and E: has
    // the longest root.
    for (Case c : {Case{"/", 'C'}, Case{"/home/me", 'C'}, Case{"/srv/data", 'D'}, Case{"/srv/data/x", 'D'},
                   Case{"/srv/data/deep/y", 'E'}, Case{"/srv/database", 'C'}, Case{"/srv/dat", 'F'},
                   Case{"/srv/dat/z", 'F'}}) {
        const DriveMapping* d = driveHolding(drives, c.dir);
        ASSERT_TRUE(d) << c.dir;
        EXPECT_EQ(d->letter, c.drive) << c.dir;
    }
    // Without a drive at "/" a directory can lie outside all the roots; the answer is then null,
    // so a caller has to check before reading the letter.
    EXPECT_EQ(driveHolding({{'D', "/srv/data"}}, "/home/me"), nullptr);
}

class HostPathsTest : public ::testing::Test {
protected:
    // The directory is created first because the path is worked out from entries on disk. A test
    // of a missing component must therefore call dosPathBelow directly.
    std::optional<std::string> dosPath(const std::string& relative, std::string& unnamed) {
        fs::create_directories(root_ / relative);
        return dosPathBelow(root_.string(), (root_ / relative).string(), unnamed);
    }
    // Must stay declared before root_, which is initialised from it; members are built in the
    // order of their declaration.
    qm::test::ScratchDir scratch_{"qm-places"};
    const fs::path root_ = fs::canonical(scratch_.path());
};

TEST_F(HostPathsTest, DosPathsOfPlainNames) {
    std::string unnamed;
    // The root itself gives an engaged but empty string, without a backslash. That differs from
    // nullopt, the answer when a component can't be named.
    EXPECT_EQ(dosPathBelow(root_.string(), root_.string(), unnamed), "");
    EXPECT_EQ(dosPath("work/src", unnamed), "\\WORK\\SRC");
    EXPECT_EQ(dosPath("Tools/v1.2/a_b-c~1", unnamed), "\\TOOLS\\V1.2\\A_B-C~1");
    // Eight characters and a three-character extension fill the limits exactly, so no alias is
    // needed.
    EXPECT_EQ(dosPath("12345678.ABC", unnamed), "\\12345678.ABC");
    EXPECT_EQ(dosPathBelow("/", "/", unnamed), "");
}

TEST_F(HostPathsTest, OtherNamesGoByTheirAliases) {
    struct Case {
        const char* path;
        const char* dos;
    };
    // The base is cut to six characters plus ~1: longername9 becomes LONGER~1. Leading dots,
    // spaces and all dots but the last are dropped, so a.b.c becomes AB~1.C, and an extension
    // keeps three characters. A plus sign turns into an underscore, and so does é, one underscore
    // for its two UTF-8 bytes.
    for (Case c : {Case{"ok/longername9", "\\OK\\LONGER~1"}, Case{".config/x", "\\CONFIG~1\\X"},
                   Case{"a.b.c", "\\AB~1.C"}, Case{"ext.long", "\\EXT~1.LON"}, Case{"sp ace", "\\SPACE~1"},
                   Case{"caf\xc3\xa9", "\\CAF_~1"}, Case{"plus+", "\\PLUS_~1"}}) {
        std::string unnamed;
        EXPECT_EQ(dosPath(c.path, unnamed), c.dos) << c.path;
    }
}

TEST_F(HostPathsTest, TheMachineEntersTheComputedPath) {
    fs::create_directories(root_ / "Projects");
    fs::create_directories(root_ / "projects");  // takes an alias beside "Projects"
    for (const char* path : {"projects/My Thesis/ch.1", ".hidden/Long name here", "Projects/x.y.z"}) {
        std::string unnamed;
        // The directories exist before the machine is built, so both sides derive their aliases
        // from the same entries on disk.
        std::optional<std::string> dos = dosPath(path, unnamed);
        ASSERT_TRUE(dos) << path;
        qm::test::QuietHost host;  // the machine is only asked about its directories
        MachineConfig config;
        config.drives = {{'C', root_.string()}};
        config.startDirectory = *dos;
        // The machine is handed a pointer, so host is declared ahead of it and destroyed after it.
        config.host = &host;
        Machine m(std::move(config));
        char current[64] = {};
        ASSERT_TRUE(m.dos().currentDir(0, current).ok());
        // currentDir gives the path without its leading backslash, which is put back before
        // comparing.
        EXPECT_EQ("\\" + std::string(current), *dos) << path;
    }
}

TEST_F(HostPathsTest, NamesThatCollideWhenFoldedGiveOneAnAlias) {
    fs::create_directories(root_ / "docs");
    // Made second, yet it keeps the plain name: the spelling that is already upper case wins, not
    // the older entry.
    fs::create_directories(root_ / "DOCS");
    std::string unnamed;
    EXPECT_EQ(dosPath("DOCS", unnamed), "\\DOCS");
    EXPECT_EQ(dosPath("docs", unnamed), "\\DOCS~1");
    EXPECT_TRUE(hasFileFolded(root_.string(), "DOCS"));
    EXPECT_FALSE(hasFileFolded(root_.string(), "AUTOEXEC.BAT"));
    std::ofstream(root_ / "autoexec.Bat") << "REM\r\n";
    EXPECT_TRUE(hasFileFolded(root_.string(), "AUTOEXEC.BAT"));
}

TEST_F(HostPathsTest, AMissingComponentIsNamed) {
    std::string unnamed;
    // The first component that fails is reported, "gone", and not the last one, "deeper".
    EXPECT_FALSE(dosPathBelow(root_.string(), (root_ / "gone/deeper").string(), unnamed));
    EXPECT_EQ(unnamed, "gone");
}

TEST_F(HostPathsTest, MakeDirectoriesCreatesParentsAndRefusesFiles) {
    EXPECT_TRUE(makeDirectories((root_ / "a/b/c").string()));
    EXPECT_TRUE(fs::is_directory(root_ / "a/b/c"));
    EXPECT_TRUE(makeDirectories((root_ / "a/b").string()));  // already there
    std::ofstream(root_ / "file") << "x";
    // The plain file stands as the last name, as the parent and further up; all three must end in
    // the same errno, though mkdir on an existing file would itself report EEXIST.
    for (const char* notMade : {"file", "file/sub", "file/sub/deeper"}) {
        errno = 0;
        EXPECT_FALSE(makeDirectories((root_ / notMade).string())) << notMade;
        EXPECT_EQ(errno, ENOTDIR) << notMade << ": errno says why";
    }
}

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // A null value unsets the variable, while "" sets it to nothing. Only the pointer to the name
    // is kept, so the name must outlive the object; the old value is copied, since setenv may
    // invalidate what getenv returned.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
private:
    const char* name_;
    // Empty when the variable was not set before, so that the destructor unsets it instead of
    // leaving it set to "".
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
        // A relative path and an empty value both count as unset, and the defaults below HOME
        // apply.
        EnvVar c("XDG_CONFIG_HOME", "relative/cfg"), d("XDG_DATA_HOME", "");
        EXPECT_EQ(configHome(), "/home/someone/.config");
        EXPECT_EQ(dataHome(), "/home/someone/.local/share");
    }
}

TEST_F(HostPathsTest, DefaultPrinterIsADeviceOrTheVirtualPrinter) {
    EnvVar d("XDG_DATA_HOME", (root_ / "data").c_str());
    const std::string printer = defaultPrinter();
    // The result depends on the machine running the test, so either a known printer device or the
    // virtual printer is accepted.
    if (printer.starts_with("/dev/")) EXPECT_TRUE(printer == "/dev/usb/lp0" || printer == "/dev/lp0");
    else EXPECT_EQ(printer, "pdf:");
    std::string error;
    EXPECT_EQ(printoutDirectory(error), (root_ / "data/quillmate").string());
    EXPECT_TRUE(fs::is_directory(root_ / "data/quillmate")) << "made when missing";
}

TEST_F(HostPathsTest, APrintoutDirectoryThatCannotBeMadeSaysWhy) {
    std::ofstream(root_ / "file") << "x";
    // The data directory would lie below a plain file, so creating it fails with ENOTDIR, whose
    // text ends the expected message.
    EnvVar d("XDG_DATA_HOME", (root_ / "file/data").c_str());
    std::string error;
    EXPECT_EQ(printoutDirectory(error), std::nullopt);
    EXPECT_EQ(error, "the printouts' directory " + (root_ / "file/data/quillmate").string() +
                         " cannot be made: Not a directory");
}

}  // namespace
}  // namespace qm
