// Work that reads many chunks while nothing on screen changes (bytes the filter drops, a copy
// whose name stays shown) runs to its end on the one key that started it: the program never
// stops for input in the middle of a pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileops/fileOpsRun.h"
#include "print/listWithSettings.h"

namespace qm::test {
namespace {

// Four chunks of 46,000 bytes of 01h, which the filter drops, then one line.
const std::string quietChunks = std::string(4 * 46000, '\x01') + "end\r\n";

TEST(LongWork, APrintJobRunsToItsEndCode) {
    TestMachine t;
    t.writeFile("A.TXT", quietChunks);
    startWith(t, [](SettingsBlock& b) { b.headerOff = 1; });
    ASSERT_TRUE(cursorToName(t, "A.TXT"));
    t.press("space");
    t.type("p");
    t.type("p");
    // clang-format would put each of two adjacent literals on a line of its own: the first ends a
    // hex escape.
    // clang-format off
    EXPECT_EQ(t.printed(), "\x1b@\x1b" "CB\x1bN\x06\x1bP" "end\r\n\f\x1b@");
    // clang-format on
    EXPECT_EQ(openMenu(t), 0) << "back in the list";
}

TEST(LongWork, ARedirectWritesItsWholeOutput) {
    TestMachine t;
    t.writeFile("A.TXT", quietChunks);
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "A.TXT"));
    redirectTo(t, "OUT.TXT");
    EXPECT_EQ(t.readFile("OUT.TXT"), "end\r\n");
    EXPECT_FALSE(redirectDialogOpen(t));
    EXPECT_EQ(openMenu(t), 0);
}

TEST(LongWork, ACopyOfManyChunksIsWhole) {
    TestMachine t(workOptions());
    t.writeFile("WORK/BIG.BIN", quietChunks);
    std::filesystem::create_directories(t.root() / "OUT");
    startList(t);
    markNamed(t, {"BIG.BIN"});
    fileCommand(t, 'c', "\\OUT");
    EXPECT_TRUE(t.readFile("OUT/BIG.BIN") == quietChunks);
    EXPECT_FALSE(isMarked(t, "BIG.BIN"));
    EXPECT_EQ(openMenu(t), 0);
}

}  // namespace
}  // namespace qm::test
