// Copy and move when the files change under them: a source gone or unreadable by the time it
// is copied, a target directory that may not be written, a disk that fills part-way through a
// file. A move never loses its source.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fileops/fileOpsRun.h"
#include "support/fileSizeLimit.h"

namespace qm::test {
namespace {

const std::string choice = " [N]ext file     [Q]uit";

// A.TXT and B.TXT in \WORK, both marked, and an empty \OUT beside it to copy or move them to.
void markAlphaAndBeta(TestMachine& t) {
    t.writeFile("WORK/A.TXT", "alpha");
    t.writeFile("WORK/B.TXT", "beta");
    fs::create_directories(t.root() / "OUT");
    startList(t);
    markNamed(t, {"A.TXT", "B.TXT"});
}

TEST(CopyFaults, ASourceThatVanishedAsksAndNextGoesOn) {
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachine t(workOptions());
        markAlphaAndBeta(t);
        fs::remove(t.root() / "WORK" / "A.TXT");
        fileCommand(t, op, "\\OUT");
        EXPECT_EQ(textAt(t, 2, 3, 16 + int(choice.size())), "Can't find file!" + choice);
        t.press("x");  // no answer
        EXPECT_EQ(textAt(t, 2, 3, 16), "Can't find file!");
        t.press("n");
        EXPECT_EQ(t.readFile("OUT/B.TXT"), "beta");
        EXPECT_FALSE(t.fileExists("OUT/A.TXT"));
        EXPECT_EQ(t.fileExists("WORK/B.TXT"), op == 'c');
        if (op == 'c') {
            EXPECT_FALSE(isMarked(t, "A.TXT"));  // Next takes its mark
        }
    }
}

TEST(CopyFaults, QuitAfterAVanishedSourceEndsTheRun) {
    for (const char* answer : {"q", "esc"}) {
        SCOPED_TRACE(answer);
        TestMachine t(workOptions());
        markAlphaAndBeta(t);
        fs::remove(t.root() / "WORK" / "A.TXT");
        fileCommand(t, 'c', "\\OUT");
        t.press(answer);
        EXPECT_FALSE(t.fileExists("OUT/B.TXT"));
        EXPECT_TRUE(isMarked(t, "A.TXT"));
        EXPECT_TRUE(isMarked(t, "B.TXT"));
    }
}

// The second program puts the choice on the row below, from the window's left edge.
TEST(CopyFaults, TheSecondBuildAsksOnTwoRows) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "alpha");
    fs::create_directories(t.root() / "OUT");
    t.startQuillmate(Build::dosPrinter);
    t.press("space");
    t.settle();
    markNamed(t, {"A.TXT"});
    fs::remove(t.root() / "WORK" / "A.TXT");
    fileCommand(t, 'c', "\\OUT");
    EXPECT_EQ(textAt(t, 2, 3, 17), "Can't find file! ");
    EXPECT_EQ(textAt(t, 3, 1, 22), "[N]ext file     [Q]uit");
    t.press("n");
}

TEST(CopyFaults, ASourceThatLostItsReadPermissionIsAReadError) {
    QM_SKIP_AS_ROOT();
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachine t(workOptions());
        markAlphaAndBeta(t);
        ModeFor unreadable(t.root() / "WORK" / "A.TXT", fs::perms::none);
        fileCommand(t, op, "\\OUT");
        EXPECT_EQ(textAt(t, 2, 3, 12 + int(choice.size())), "Read Error! " + choice);
        t.press("n");
        EXPECT_FALSE(t.fileExists("OUT/A.TXT"));
        EXPECT_EQ(t.readFile("OUT/B.TXT"), "beta");
        EXPECT_TRUE(fs::exists(t.root() / "WORK" / "A.TXT"));
    }
}

TEST(CopyFaults, AReadOnlyTargetDirectoryEndsWithNoAccessAndKeepsTheSources) {
    QM_SKIP_AS_ROOT();
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachine t(workOptions());
        markAlphaAndBeta(t);
        ModeFor readOnly(t.root() / "OUT", fs::perms::owner_read | fs::perms::owner_exec);
        fileCommand(t, op, "\\OUT");
        EXPECT_EQ(textAt(t, 2, 3, 9), "No Access");
        t.press("space");
        EXPECT_EQ(t.readFile("WORK/A.TXT"), "alpha");
        EXPECT_EQ(t.readFile("WORK/B.TXT"), "beta");
        EXPECT_TRUE(fs::is_empty(t.root() / "OUT"));
        EXPECT_TRUE(isMarked(t, "A.TXT"));
        EXPECT_TRUE(isMarked(t, "B.TXT"));
    }
}

// D: is a disk of 100,000 bytes; the file is twice that. Nothing of it stays on D: and the
// source is never lost. Over an old file the free-space test stops it before it starts, and
// the old file stays as it was.
TEST(CopyFaults, ADiskThatFillsPartWayThroughAFile) {
    for (bool replacing : {false, true}) {
        for (char op : {'c', 'm'}) {
            SCOPED_TRACE(std::string(1, op) + (replacing ? " over an old file" : ""));
            TestMachineOptions o = workOptions({'C', 'D'});
            o.capacities = {{'D', 100000}};
            TestMachine t(o);
            t.writeFile("WORK/BIG.BIN", bytes(200000));
            if (replacing) t.writeFile("BIG.BIN", "old", 'D');
            startList(t);
            markNamed(t, {"BIG.BIN"});
            PauseWatch seen(t, 6, 9, 21);
            fileCommand(t, op, "D:\\");
            if (replacing) t.press("y");
            EXPECT_TRUE(wasSeen(seen, op == 'c' ? "No room! File not cop" : "No room to move file!"));
            EXPECT_EQ(textAt(t, 2, 4, 30) == " DISK FULL! Save not complete.", !replacing);
            if (!replacing) t.press("space");
            EXPECT_EQ(t.readFile("WORK/BIG.BIN"), bytes(200000));
            if (replacing) EXPECT_EQ(t.readFile("BIG.BIN", 'D'), "old");
            else EXPECT_FALSE(t.fileExists("BIG.BIN", 'D'));
            // Nothing written beside it either.
            auto entries = std::distance(fs::directory_iterator(t.root('D')), fs::directory_iterator());
            EXPECT_EQ(entries, replacing ? 1 : 0);
            EXPECT_TRUE(isMarked(t, "BIG.BIN"));
        }
    }
}

// The file-size limit of the process (the host's, set here for the run and given back)
// refuses the room for a file of 10,000 bytes: that file is not copied, keeps its mark and
// leaves nothing on the disk, and an old file of its name stays as it was, also one with a
// second name (written in place); the next marked file is copied. A move to another disk (a
// drive of its own size, so the move is a copy) keeps its source.
TEST(CopyFaults, AFileSizeLimitIsNoRoomAndKeepsTheOldFile) {
    enum class Old { none, alone, linked };
    for (Old old : {Old::none, Old::alone, Old::linked}) {
        for (char op : {'c', 'm'}) {
            SCOPED_TRACE(std::string(1, op) + " old file " + std::to_string(int(old)));
            TestMachineOptions o = workOptions({'C', 'D'});
            o.capacities = {{'D', 10'000'000}};
            TestMachine t(o);
            const char drive = op == 'c' ? 'C' : 'D';
            const std::string dir = op == 'c' ? "OUT/" : "";
            t.writeFile("WORK/A.BIN", bytes(10000));
            t.writeFile("WORK/B.BIN", bytes(100, 'b'));
            fs::create_directories(t.root() / "OUT");
            if (old != Old::none) t.writeFile(dir + "A.BIN", "the old file", drive);
            if (old == Old::linked) fs::create_hard_link(t.root(drive) / (dir + "A.BIN"), t.root() / "LINK.BIN");
            startList(t);
            markNamed(t, {"A.BIN", "B.BIN"});
            fileCommand(t, op, op == 'c' ? "\\OUT" : "D:\\", false);
            PauseWatch seen(t, 6, 9, 25);
            {
                FileSizeLimit limit(9000);
                t.press("enter");
                if (old != Old::none) t.press("y");
            }
            EXPECT_TRUE(wasSeen(seen, op == 'c' ? "No room! File not copied." : "No room to move file!    "));
            EXPECT_EQ(t.readFile("WORK/A.BIN"), bytes(10000));
            EXPECT_EQ(t.readFile(dir + "B.BIN", drive), bytes(100, 'b'));
            EXPECT_EQ(t.fileExists("WORK/B.BIN"), op == 'c');
            if (old == Old::none) {
                EXPECT_FALSE(t.fileExists(dir + "A.BIN", drive));
            } else {
                EXPECT_EQ(t.readFile(dir + "A.BIN", drive), "the old file");
            }
            if (old == Old::linked) {
                EXPECT_EQ(t.readFile("LINK.BIN"), "the old file");
            }
            // Nothing else written beside them.
            auto entries = std::distance(fs::directory_iterator(t.root(drive) / dir), fs::directory_iterator());
            EXPECT_EQ(entries, old == Old::none ? 1 : 2);
            if (op == 'c') {
                EXPECT_TRUE(isMarked(t, "A.BIN"));
                EXPECT_FALSE(isMarked(t, "B.BIN"));
            }
        }
    }
}

// An old file in a directory we may not write is written in place: under the file-size limit
// its room is refused before a byte is written and it stays whole; with room it is replaced and
// cut to the new length.
TEST(CopyFaults, AnOldFileInAReadOnlyDirectoryIsWrittenInPlaceOnlyWithRoom) {
    QM_SKIP_AS_ROOT();
    for (bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "under a file-size limit" : "with room");
        TestMachine t(workOptions());
        t.writeFile("WORK/A.BIN", bytes(10000));
        t.writeFile("OUT/A.BIN", bytes(12000, 'o'));
        const auto inodeOf = [&] {
            struct stat st {};
            EXPECT_EQ(::stat((t.root() / "OUT" / "A.BIN").c_str(), &st), 0);
            return st.st_ino;
        };
        const ino_t oldInode = inodeOf();
        ModeFor readOnly(t.root() / "OUT", fs::perms::owner_read | fs::perms::owner_exec);
        startList(t);
        markNamed(t, {"A.BIN"});
        fileCommand(t, 'c', "\\OUT", false);
        PauseWatch seen(t, 6, 9, 25);
        {
            std::optional<FileSizeLimit> limit;
            if (limited) limit.emplace(9000);
            t.press("enter");
            t.press("y");
        }
        EXPECT_EQ(wasSeen(seen, "No room! File not copied."), limited);
        EXPECT_EQ(t.readFile("OUT/A.BIN"), limited ? bytes(12000, 'o') : bytes(10000));
        EXPECT_EQ(isMarked(t, "A.BIN"), limited);
        EXPECT_EQ(inodeOf(), oldInode) << "the old file is written in place, not replaced by a new one";
    }
}

// A source that fails to read (here the test's own memory through /proc, which fails at its
// first read) copied over an old file: the read error is asked, and the old file stays.
TEST(CopyFaults, ASourceThatFailsToReadKeepsTheOldTarget) {
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachineOptions o = workOptions({'C', 'D'});
        TestMachine t(o);
        fs::create_directories(t.root() / "WORK");
        fs::create_symlink("/proc/self/mem", t.root() / "WORK" / "MEM");
        t.writeFile("MEM", "the old MEM", 'D');
        startList(t);
        markNamed(t, {"MEM"});
        fileCommand(t, op, "D:\\");
        t.press("y");
        EXPECT_EQ(textAt(t, 2, 3, 12 + int(choice.size())), "Read Error! " + choice);
        t.press("n");
        EXPECT_EQ(t.readFile("MEM", 'D'), "the old MEM");
        EXPECT_EQ(std::distance(fs::directory_iterator(t.root('D')), fs::directory_iterator()), 1);
        EXPECT_TRUE(fs::is_symlink(t.root() / "WORK" / "MEM"));
    }
}

}  // namespace
}  // namespace qm::test
