// Directories that cannot be read: one without any permission cannot be entered (a beep, the
// list stays where it was); one that may be entered but not listed gives "  Drive Error " and
// the list recovers on the start drive. Neither loses a file nor ends the program.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "faultRun.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

struct Permissions {
    fs::path path;
    ~Permissions() { chmod(path.c_str(), 0755); }  // so that the test machine can remove it
};

TEST(UnreadableDirectory, OneWithoutPermissionsCannotBeEntered) {
    QM_SKIP_AS_ROOT();
    TestMachine t;
    fs::create_directory(t.root() / "LOCKED");
    t.writeFile("LOCKED/INSIDE.TXT", "i");
    t.writeFile("OUT.TXT", "o");
    startList(t);
    ASSERT_EQ(pageNames(t), (std::vector<std::string>{"LOCKED", "OUT.TXT"}));
    Permissions restore{t.root() / "LOCKED"};
    ASSERT_EQ(chmod(restore.path.c_str(), 0), 0);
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
    Permissions restore{t.root() / "NOREAD"};
    ASSERT_EQ(chmod(restore.path.c_str(), 0111), 0);  // may be entered, not listed
    uint64_t beeps = t.beeps();
    enterDirectory(t, 0);
    EXPECT_GT(t.beeps(), beeps);
    EXPECT_FALSE(t.ended());
    chmod(restore.path.c_str(), 0755);
    t.press("Ctrl-R");
    EXPECT_FALSE(pageNames(t).empty()) << t.screenText();
    EXPECT_EQ(t.readFile("NOREAD/INSIDE.TXT"), "i");
}

} // namespace
} // namespace qm::test
