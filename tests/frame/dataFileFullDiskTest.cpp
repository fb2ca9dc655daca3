// The data file on a disk with no room left (a real tmpfs of a few pages, filled up), under a
// file-size limit, and over an old file that refuses to be replaced: the settings that cannot
// be written whole are not written at all, and an old data file stays as it was under every
// name it has. Over an old file with a second name, which is written in place, its own room
// serves.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/fileSizeLimit.h"
#include "support/frameRun.h"
#include "support/smallDisk.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
constexpr size_t page = 4096;

TestMachineOptions dataOnD() {
    TestMachineOptions o;
    o.drives = {'C', 'D'};
    o.virtualAutoexec = "SET QUILDATA=D:\\\r\n";
    return o;
}

TEST(DataFileFullDisk, SettingsThatCannotBeWrittenWholeAreNotWritten) {
    enum class Old { none, alone, linked };
    for (Old old : {Old::none, Old::alone, Old::linked}) {
        SCOPED_TRACE(int(old));
        TestMachine t(dataOnD());
        QM_SMALL_DISK(disk, t.root('D'), 4 * page);
        const std::string before = dataFileWithNormal(0x1E);
        if (old != Old::none) t.writeFile("quil5.dat", before, 'D');
        if (old == Old::linked) fs::create_hard_link(t.root('D') / "quil5.dat", t.root('D') / "LINK.DAT");
        disk.fillUpTo(0);
        RunResult r = runAndQuit(t, [&] { t.press("Alt-S"); });  // a setting changed
        ASSERT_TRUE(r.ended);
        if (old == Old::linked) {
            // In place, the old file's page holds the new settings: both names show them.
            const std::string now = t.readFile("quil5.dat", 'D');
            EXPECT_EQ(now.size(), 198u);
            EXPECT_NE(now, before);
            EXPECT_EQ(t.readFile("LINK.DAT", 'D'), now);
            continue;
        }
        if (old == Old::none) {
            EXPECT_FALSE(t.fileExists("quil5.dat", 'D'));
        } else {
            EXPECT_EQ(t.readFile("quil5.dat", 'D'), before);
        }
        EXPECT_EQ(entriesIn(t.root('D')), old == Old::none ? 1u : 2u) << "nothing left beside it";
    }
}

// Under a file-size limit of 100 bytes (the limit's signal ignored, as the program ignores
// it) the old data file with a second name is not written in place at all.
TEST(DataFileFullDisk, AFileSizeLimitLeavesAnOldFileWithASecondNameWhole) {
    TestMachine t;
    const std::string before = dataFileWithNormal(0x1E);
    t.writeFile("quil5.dat", before);
    fs::create_hard_link(t.root() / "quil5.dat", t.root() / "LINK.DAT");
    std::optional<FileSizeLimit> limit;
    RunResult r = runAndQuit(t, [&] {
        t.press("Alt-S");
        limit.emplace(100);
    });
    limit.reset();
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(t.readFile("quil5.dat"), before);
    EXPECT_EQ(t.readFile("LINK.DAT"), before);
}

TEST(DataFileFullDisk, AnOldFileThatCannotBeReplacedAtTheCloseStays) {
    TestMachine t(dataOnD());
    QM_SMALL_DISK(disk, t.root('D'), 4 * page);
    const std::string before = dataFileWithNormal(0x1E);
    t.writeFile("quil5.dat", before, 'D');
    const fs::path file = t.root('D') / "quil5.dat";
    if (!setImmutable(file, true)) GTEST_SKIP() << "no immutable files here";
    RunResult r = runAndQuit(t, [&] { t.press("Alt-S"); });
    setImmutable(file, false);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(t.readFile("quil5.dat", 'D'), before);
    EXPECT_EQ(entriesIn(t.root('D')), 1u) << "nothing left beside it";
}

}  // namespace
}  // namespace qm::test
