// Directories that cannot be read: one without any permission cannot be entered (a beep, the
// list stays where it was); one that may be entered but not listed gives "  Drive Error " and
// the list recovers on the start drive. Neither loses a file nor ends the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "faultRun.h"
#include "support/modeFor.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(UnreadableDirectory, OneWithoutPermissionsCannotBeEntered) {
    QM_SKIP_AS_ROOT();
    TestMachine t;
    fs::create_directory(t.root() / "LOCKED");
    t.writeFile("LOCKED/INSIDE.TXT", "i");
    t.writeFile("OUT.TXT", "o");
    startList(t);
    ASSERT_EQ(pageNames(t), (std::vector<std::string>{"LOCKED", "OUT.TXT"}));
    ModeFor locked(t.root() / "LOCKED", fs::perms::none);
    uint64_t beeps = t.beeps();
    enterDirectory(t, 0);
    EXPECT_GT(t.beeps(), beeps);
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{"LOCKED", "OUT.TXT"}));
    EXPECT_EQ(pathBar(t), "C:\\");
    EXPECT_FALSE(t.ended());
}

TEST(UnreadableDirectory, OneThatCannotBeListedIsADriveErrorAndTheListRecovers) {
    QM_SKIP_AS_ROOT();
    TestMachine t;
    fs::create_directory(t.root() / "NOREAD");
    t.writeFile("NOREAD/INSIDE.TXT", "i");
    t.writeFile("OUT.TXT", "o");
    startList(t);
    {
        // May be entered, not listed.
        ModeFor unlisted(t.root() / "NOREAD",
                         fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
        uint64_t beeps = t.beeps();
        enterDirectory(t, 0);
        EXPECT_GT(t.beeps(), beeps);
        EXPECT_FALSE(t.ended());
    }
    t.press("Ctrl-R");
    EXPECT_FALSE(pageNames(t).empty()) << t.screenText();
    EXPECT_EQ(t.readFile("NOREAD/INSIDE.TXT"), "i");
}

}  // namespace
}  // namespace qm::test
