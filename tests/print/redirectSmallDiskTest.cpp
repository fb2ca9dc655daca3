// Redirect onto a real disk of a few pages (a tmpfs): an output that does not fit leaves no
// part of a file, and an old output file stays as it was, also one with a second name; an
// output that fits to the disk's last byte is written whole; an output that cannot be put in
// place at its close (an immutable old file) is a write error, not a success.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileops/fileOpsRun.h"
#include "print/listWithSettings.h"
#include "support/smallDisk.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
constexpr size_t page = 4096;

std::string lines(size_t bytes) {
    std::string s;
    while (s.size() + 6 <= bytes) s += "text\r\n";
    return s + std::string(bytes - s.size(), 'x');
}

TEST(RedirectSmallDisk, AnOutputThatDoesNotFitLeavesTheDiskAsItWas) {
    enum class Old { none, alone, linked };
    struct Case {
        const char* what;
        long pastTheEnd;
        Old old;
    } cases[] = {
        {"fits to the disk's last byte", 0, Old::none},
        {"one byte too long", 1, Old::none},
        {"a page too long", long(page), Old::none},
        {"too long for the room beside an old file", 1, Old::alone},
        {"too long for the room over an old file with a second name", 1, Old::linked},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestMachineOptions o;
        o.drives = {'C', 'D'};
        TestMachine t(o);
        QM_SMALL_DISK(disk, t.root('D'), 6 * page);
        const std::string old = "the old output\r\n";
        if (k.old != Old::none) t.writeFile("OUT.TXT", old, 'D');
        if (k.old == Old::linked) fs::create_hard_link(t.root('D') / "OUT.TXT", t.root('D') / "LINK.TXT");
        // In place the old file's own page is room for the new one.
        const size_t room = disk.freeBytes() + (k.old == Old::linked ? page : 0);
        const std::string input = lines(size_t(long(room) + k.pastTheEnd));
        t.writeFile("IN.TXT", input);
        startWith(t);
        ASSERT_TRUE(cursorToName(t, "IN.TXT"));
        redirectTo(t, "D:\\OUT.TXT");
        if (k.old != Old::none) t.press("y");
        if (k.pastTheEnd <= 0) {
            EXPECT_FALSE(redirectDialogOpen(t));
            EXPECT_EQ(t.readFile("OUT.TXT", 'D'), input);
            continue;
        }
        EXPECT_EQ(textAt(t, 9, 26, 30), " DISK FULL! Save not complete.");
        t.press("space");
        EXPECT_FALSE(redirectDialogOpen(t));
        if (k.old == Old::none) {
            EXPECT_EQ(entriesIn(t.root('D')), 0u);
        } else {
            EXPECT_EQ(t.readFile("OUT.TXT", 'D'), old);
            EXPECT_EQ(entriesIn(t.root('D')), k.old == Old::linked ? 2u : 1u) << "nothing left beside it";
        }
        if (k.old == Old::linked) {
            EXPECT_EQ(t.readFile("LINK.TXT", 'D'), old);
        }
    }
}

TEST(RedirectSmallDisk, AnOutputThatCannotBePutInPlaceIsAWriteError) {
    TestMachineOptions o;
    o.drives = {'C', 'D'};
    TestMachine t(o);
    QM_SMALL_DISK(disk, t.root('D'), 6 * page);
    t.writeFile("OUT.TXT", "old", 'D');
    if (!setImmutable(t.root('D') / "OUT.TXT", true)) GTEST_SKIP() << "no immutable files here";
    t.writeFile("IN.TXT", "new\r\n");
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "IN.TXT"));
    redirectTo(t, "D:\\OUT.TXT");
    PauseWatch seen(t, 11, 7, 30);
    t.press("y");
    EXPECT_TRUE(wasSeen(seen, "WRITE ERROR!   Disk in drive? "));
    EXPECT_EQ(t.readFile("OUT.TXT", 'D'), "old");
    EXPECT_EQ(entriesIn(t.root('D')), 1u);
    setImmutable(t.root('D') / "OUT.TXT", false);
}

// A new output file has the usual permissions: 0666 less the creation mask.
TEST(RedirectSmallDisk, ANewOutputHasTheUsualPermissions) {
    TestMachine t;
    t.writeFile("IN.TXT", "text\r\n");
    ::chmod((t.root() / "IN.TXT").c_str(), 0700);
    const mode_t mask = ::umask(027);
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "IN.TXT"));
    redirectTo(t, "OUT.TXT");
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((t.root() / "OUT.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace qm::test
