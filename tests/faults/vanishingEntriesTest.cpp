// Entries that change on the host after the list was drawn: a file deleted, or one that loses
// its read permission, before the information line or Enter; a directory removed before it is
// entered; the current directory removed under the list. Each failure is told in the
// program's words (or, where the program says nothing, with a beep), nothing else is lost, and
// the list goes on taking keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "faultRun.h"
#include "support/modeFor.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// A.TXT, GONE.TXT, Z.TXT: GONE.TXT is cell 1.
void threeFiles(TestMachine& t) {
    t.writeFile("A.TXT", "a");
    t.writeFile("GONE.TXT", "twelve bytes");
    t.writeFile("Z.TXT", "zz");
}

TEST(VanishingEntries, AFileDeletedAfterTheScanIsNotAValidTextFile) {
    TestMachine t;
    threeFiles(t);
    startList(t);
    ASSERT_EQ(pageNames(t), (std::vector<std::string>{"A.TXT", "GONE.TXT", "Z.TXT"}));
    cursorTo(t, 1);
    EXPECT_EQ(infoSize(t), 12);
    t.press("Home");
    fs::remove(t.root() / "GONE.TXT");
    t.press("Right");
    EXPECT_TRUE(infoSaysInvalid(t)) << infoLine(t);
    EXPECT_EQ(cellName(t, 5, 14), "GONE.TXT") << "the list keeps its page until a rescan";
    // The neighbours are still there and the list still answers.
    t.press("Right");
    EXPECT_EQ(infoSize(t), 2);
    EXPECT_EQ(t.readFile("A.TXT"), "a");
    EXPECT_EQ(t.readFile("Z.TXT"), "zz");
    // A refresh drops the entry.
    t.press("Ctrl-R");
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{"A.TXT", "Z.TXT"}));
}

TEST(VanishingEntries, EnterOnADeletedFileOpensTheViewMenuAndTheListGoesOn) {
    TestMachine t;
    threeFiles(t);
    startList(t);
    cursorTo(t, 1);
    fs::remove(t.root() / "GONE.TXT");
    t.press("Enter");  // not found: as for a file, the View menu opens
    EXPECT_EQ(openMenu(t), 1) << t.screenText();
    t.press("Esc");
    EXPECT_EQ(openMenu(t), 0);
    EXPECT_FALSE(t.ended());
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{"A.TXT", "GONE.TXT", "Z.TXT"}));
    t.press("Right");
    EXPECT_EQ(infoSize(t), 2);
}

TEST(VanishingEntries, AFileThatLosesItsReadPermissionIsNotAValidTextFile) {
    QM_SKIP_AS_ROOT();
    TestMachine t;
    threeFiles(t);
    startList(t);
    cursorTo(t, 1);
    EXPECT_EQ(infoSize(t), 12);
    t.press("Home");
    {
        ModeFor unreadable(t.root() / "GONE.TXT", fs::perms::none);
        t.press("Right");
        EXPECT_TRUE(infoSaysInvalid(t)) << infoLine(t);
        t.press("Enter");
        EXPECT_EQ(openMenu(t), 1);
        t.press("Esc");
    }
    EXPECT_EQ(t.readFile("GONE.TXT"), "twelve bytes");
}

TEST(VanishingEntries, ADirectoryRemovedBeforeEnterIsNotEntered) {
    TestMachine t;
    fs::create_directory(t.root() / "GONE");
    t.writeFile("KEEP.TXT", "k");
    startList(t);
    ASSERT_EQ(pageNames(t), (std::vector<std::string>{"GONE", "KEEP.TXT"}));
    fs::remove(t.root() / "GONE");
    t.press("Enter");  // its attributes are no longer found: the View menu, as for a file
    EXPECT_EQ(openMenu(t), 1);
    t.press("Esc");
    t.press("D");  // the Dir menu for the entry; no directory of that name: a path is asked
    t.press("Enter");
    EXPECT_NE(t.rowText(21).find("Enter new path:"), std::string::npos) << t.screenText();
    t.press("Esc");
    EXPECT_FALSE(t.ended());
    EXPECT_EQ(pathBar(t), "C:\\");
    t.press("Ctrl-R");
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{"KEEP.TXT"}));
}

TEST(VanishingEntries, TheCurrentDirectoryRemovedUnderTheListIsADriveError) {
    TestMachine t(TestMachineOptions{{'C'}, 'C', "\\WORK"});
    t.writeFile("WORK/FILE.TXT", "f");
    t.writeFile("ROOT.TXT", "r");
    startList(t);
    ASSERT_EQ(pageNames(t), (std::vector<std::string>{".  ROOT", "..", "FILE.TXT"}));
    fs::remove_all(t.root() / "WORK");
    uint64_t beeps = t.beeps();
    t.press("Ctrl-R");  // the rescan finds no directory: "  Drive Error ", then the list again
    EXPECT_GT(t.beeps(), beeps);
    EXPECT_FALSE(t.ended());
    EXPECT_EQ(openMenu(t), 0);
    // Once the directory is back, a refresh lists it again.
    t.writeFile("WORK/BACK.TXT", "b");
    t.press("Ctrl-R");
    std::vector<std::string> names = pageNames(t);
    EXPECT_NE(std::find(names.begin(), names.end(), "BACK.TXT"), names.end()) << t.screenText();
    EXPECT_EQ(t.readFile("ROOT.TXT"), "r");
}

}  // namespace
}  // namespace qm::test
