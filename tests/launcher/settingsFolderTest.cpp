// The settings folder the launcher supplies with C: as the whole host: a drive letter of its own,
// so the program names it by a drive root however deep it lies; a folder that cannot be made is
// stood in for by a scratch folder and told about, so nothing lands where the program started.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "launcher/settingsFolder.h"
#include "support/scratchDir.h"
#include "support/frameRun.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

class SettingsFolderTest : public ::testing::Test {
protected:
    qm::test::ScratchDir scratch_{"qm-settings"};
    const fs::path base_ = fs::canonical(scratch_.path());
};

TEST_F(SettingsFolderTest, ADeepFolderIsMadeAndNamedByADriveRoot) {
    // Far more than the 65 characters the program reads from AUTOEXEC.BAT, as a DOS path.
    fs::path folder = base_;
    for (int i = 0; i < 8; ++i) folder /= "a long folder name " + std::to_string(i);
    folder /= "quillmate";
    SettingsFolder s = settingsFolderFor({{'C', "/"}}, folder.string(), false);
    EXPECT_TRUE(fs::is_directory(folder));
    ASSERT_TRUE(s.drive);
    EXPECT_EQ(s.drive->letter, 'D');
    EXPECT_EQ(s.drive->hostDir, folder.string());
    EXPECT_EQ(s.autoexec, "SET QUILDATA=D:\\\r\n");
    EXPECT_EQ(s.scratch, "");
    EXPECT_EQ(s.notice, "");
}

TEST_F(SettingsFolderTest, TheFirstFreeLetterAfterTheMappedDrives) {
    struct Case {
        std::vector<char> mapped;
        char expected;
    };
    for (const Case& c : {Case{{'C'}, 'D'}, Case{{'C', 'D', 'F'}, 'G'}, Case{{'C', 'Y'}, 'Z'},
                          Case{{'C', 'E', 'Z'}, 'Y'}, Case{{'A', 'C', 'X', 'Y', 'Z'}, 'W'}}) {
        std::vector<DriveMapping> drives;
        for (char l : c.mapped) drives.push_back({l, l == 'C' ? "/" : base_.string()});
        SettingsFolder s = settingsFolderFor(drives, (base_ / "quillmate").string(), false);
        ASSERT_TRUE(s.drive) << c.expected;
        EXPECT_EQ(s.drive->letter, c.expected);
        EXPECT_EQ(s.autoexec, std::string("SET QUILDATA=") + c.expected + ":\\\r\n");
    }
    // Every letter from C: on taken: nothing to map, and that is said after the run.
    std::vector<DriveMapping> all;
    for (char l = 'C'; l <= 'Z'; ++l) all.push_back({l, l == 'C' ? "/" : base_.string()});
    SettingsFolder full = settingsFolderFor(all, (base_ / "quillmate").string(), false);
    EXPECT_FALSE(full.drive);
    EXPECT_FALSE(full.autoexec);
    EXPECT_NE(full.notice.find("no drive letter was free"), std::string::npos) << full.notice;
}

TEST_F(SettingsFolderTest, NothingSuppliedBesideAnAutoexecOfTheUsersOwn) {
    const std::string folder = (base_ / "quillmate").string();
    for (bool startHasAutoexec : {false, true}) {
        // C: mapped to a directory of the user's: its own AUTOEXEC.BAT (or none) decides.
        SettingsFolder s = settingsFolderFor({{'C', base_.string()}}, folder, startHasAutoexec);
        EXPECT_FALSE(s.drive);
        EXPECT_FALSE(s.autoexec);
        EXPECT_EQ(s.notice, "");
    }
    SettingsFolder s = settingsFolderFor({{'C', "/"}}, folder, true);
    EXPECT_FALSE(s.autoexec);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(SettingsFolderTest, AFolderThatCannotBeMadeIsToldAboutAndStoodInFor) {
    std::ofstream(base_ / "config") << "a file where the folder's parent should be";
    const std::string folder = (base_ / "config" / "quillmate").string();
    SettingsFolder s = settingsFolderFor({{'C', "/"}}, folder, false);
    ASSERT_TRUE(s.drive);
    EXPECT_EQ(s.autoexec, "SET QUILDATA=D:\\\r\n");
    ASSERT_NE(s.scratch, "");
    EXPECT_EQ(s.drive->hostDir, s.scratch);
    EXPECT_TRUE(fs::is_directory(s.scratch));
    EXPECT_EQ(s.notice, "the settings folder " + folder +
                            " cannot be made (Not a directory): changed settings were not kept");
    EXPECT_EQ(s.notice.find('\n'), std::string::npos);
    std::ofstream(fs::path(s.scratch) / "quil5.dat") << "settings";
    removeScratch(s);
    EXPECT_FALSE(fs::exists(s.scratch));
}

// The text supplied is one the program follows to the drive's root, shown in the root of the
// drive it starts on (C:, or a drive of the user's beside the whole host): no beep at start or
// exit, the data file in the settings drive and nothing in the start directory.
TEST(SettingsDrive, TheProgramKeepsItsDataFileInTheDrivesRoot) {
    for (char start : {'C', 'D'}) {
        SCOPED_TRACE(start);
        SettingsFolder s = settingsFolderFor({{'C', "/"}, {'D', "/tmp"}}, "/tmp", false);
        ASSERT_TRUE(s.autoexec && s.drive);
        ASSERT_EQ(s.drive->letter, 'E');
        test::TestMachineOptions options;
        options.drives = {'C', 'D', 'E'};
        options.startDrive = start;
        options.startDir = "\\WORK";
        options.virtualAutoexec = s.autoexec;
        options.virtualAutoexecDrive = start;
        test::TestMachine t(options);
        test::RunResult r = test::runAndQuit(t);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.beepsAtStart, 0u);
        EXPECT_EQ(r.beepsAtExit, 0u);
        EXPECT_EQ(t.readFile("quil5.dat", 'E'), test::defaultBytes());
        EXPECT_TRUE(fs::is_empty(t.root(start) / "WORK"));
    }
}

}  // namespace
}  // namespace qm
