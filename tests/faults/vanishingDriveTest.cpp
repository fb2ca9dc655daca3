// A drive whose host directory went away while the program ran, like a floppy taken out: the
// Drive menu may select it, the scan cannot read it, "  Drive Error " is told and the list
// falls back to the start drive, which is listed as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "faultRun.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(VanishingDrive, ADriveWithoutItsDirectoryFallsBackToTheStartDrive) {
    TestMachine t(TestMachineOptions{{'C', 'D'}});
    t.writeFile("ON-C.TXT", "c");
    t.writeFile("ON-D.TXT", "d", 'D');
    startList(t);
    ASSERT_EQ(pageNames(t), (std::vector<std::string>{"ON-C.TXT"}));

    t.press("X");
    t.press("D");  // D: while it is there
    EXPECT_EQ(pathBar(t), "D:\\");
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{"ON-D.TXT"}));

    t.press("X");
    t.press("C");
    EXPECT_EQ(pathBar(t), "C:\\");
    fs::remove_all(t.root('D'));
    uint64_t beeps = t.beeps();
    t.press("X");
    t.press("D");
    EXPECT_GT(t.beeps(), beeps);
    EXPECT_FALSE(t.ended());
    EXPECT_EQ(openMenu(t), 0);
    EXPECT_EQ(pathBar(t), "C:\\");
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{"ON-C.TXT"}));
    EXPECT_EQ(t.readFile("ON-C.TXT"), "c");
}

}  // namespace
}  // namespace qm::test
