// Copy and move onto a real disk of a few pages (a tmpfs) that fills on the last marked file:
// what fits is copied whole, the file that does not fit leaves nothing behind, keeps its mark
// and its source, and back in the list the disk-full notice waits for a key. A target that
// cannot be put in place at its close (an immutable old file) ends the run with the reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops/fileOpsRun.h"
#include "support/smallDisk.h"

namespace qm::test {
namespace {

constexpr size_t page = 4096;
const std::string diskFull = " DISK FULL! Save not complete.";

std::vector<std::string> namesOn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The last file's size against the room left for it: it ends inside the disk's last page or
// on its last byte (and fits), or one byte or one page past the disk's end.
TEST(CopySmallDisk, ADiskThatFillsOnTheLastMarkedFile) {
    struct Case {
        const char* what;
        long pastTheEnd;
        bool fits;
    } cases[] = {
        {"ends inside the last page", -100, true},
        {"ends on the disk's last byte, a page border", 0, true},
        {"one byte past the disk's end", 1, false},
        {"a page past the end, ending on a page border", long(page), false},
    };
    for (bool several : {false, true}) {
        for (char op : {'c', 'm'}) {
            for (const Case& k : cases) {
                SCOPED_TRACE(std::string(1, op) + (several ? " three files, " : " one file, ") + k.what);
                TestMachine t(workOptions({'C', 'D'}));
                QM_SMALL_DISK(disk, t.root('D'), 8 * page);
                std::vector<std::string> earlier;
                size_t taken = 0;
                if (several) {
                    t.writeFile("WORK/A.BIN", bytes(page, 'a'));
                    t.writeFile("WORK/B.BIN", bytes(page + 904, 'b'));  // two pages
                    earlier = {"A.BIN", "B.BIN"};
                    taken = 3 * page;
                }
                const size_t lastSize = size_t(long(disk.freeBytes() - taken) + k.pastTheEnd);
                t.writeFile("WORK/LAST.BIN", bytes(lastSize, 'l'));
                startList(t);
                std::vector<std::string> marked = earlier;
                marked.push_back("LAST.BIN");
                markNamed(t, marked);
                PauseWatch seen(t, 6, 9, 25);
                fileCommand(t, op, "D:\\");

                std::vector<std::string> onDisk = earlier;
                if (k.fits) onDisk.push_back("LAST.BIN");
                EXPECT_EQ(namesOn(t.root('D')), onDisk) << "nothing but the files copied whole";
                if (several) {
                    EXPECT_EQ(t.readFile("A.BIN", 'D'), bytes(page, 'a'));
                    EXPECT_EQ(t.readFile("B.BIN", 'D'), bytes(page + 904, 'b'));
                    EXPECT_EQ(t.fileExists("WORK/A.BIN"), op == 'c');
                }
                if (k.fits) {
                    EXPECT_EQ(t.readFile("LAST.BIN", 'D'), bytes(lastSize, 'l'));
                    EXPECT_EQ(t.fileExists("WORK/LAST.BIN"), op == 'c');
                    EXPECT_NE(textAt(t, 2, 4, 30), diskFull);
                    if (op == 'c') {
                        EXPECT_FALSE(isMarked(t, "LAST.BIN"));
                    }
                    continue;
                }
                EXPECT_TRUE(wasSeen(seen, op == 'c' ? "No room! File not copied." : "No room to move file!    "));
                EXPECT_EQ(t.readFile("WORK/LAST.BIN"), bytes(lastSize, 'l')) << "the source kept";
                EXPECT_EQ(textAt(t, 2, 4, 30), diskFull);
                t.press("space");
                EXPECT_NE(textAt(t, 2, 4, 30), diskFull);
                if (op == 'c') {
                    EXPECT_TRUE(isMarked(t, "LAST.BIN"));
                    for (const std::string& name : earlier) EXPECT_FALSE(isMarked(t, name)) << name;
                }
            }
        }
    }
}

// An old file that refuses to be replaced (immutable: only its close finds out, when the new
// file is to take its name): the run ends with "No Access", the old file stays, nothing is
// left beside it, and a move keeps its source.
TEST(CopySmallDisk, ATargetThatCannotBePutInPlaceAtItsClose) {
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachine t(workOptions({'C', 'D'}));
        QM_SMALL_DISK(disk, t.root('D'), 8 * page);
        t.writeFile("WORK/A.TXT", "new content");
        t.writeFile("WORK/B.TXT", "beta");
        t.writeFile("A.TXT", "old content", 'D');
        if (!setImmutable(t.root('D') / "A.TXT", true)) GTEST_SKIP() << "no immutable files here";
        startList(t);
        markNamed(t, {"A.TXT", "B.TXT"});
        fileCommand(t, op, "D:\\");
        t.press("y");
        EXPECT_EQ(textAt(t, 2, 3, 9), "No Access");
        t.press("space");
        EXPECT_EQ(t.readFile("A.TXT", 'D'), "old content");
        EXPECT_EQ(namesOn(t.root('D')), std::vector<std::string>{"A.TXT"});
        EXPECT_EQ(t.readFile("WORK/A.TXT"), "new content");
        EXPECT_EQ(t.readFile("WORK/B.TXT"), "beta") << "the run ended before it";
        setImmutable(t.root('D') / "A.TXT", false);
    }
}

}  // namespace
}  // namespace qm::test
