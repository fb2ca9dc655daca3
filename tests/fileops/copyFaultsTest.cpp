// Copy and move when the files change under them: a source gone or unreadable by the time it
// is copied, a target directory that may not be written, a disk that fills part-way through a
// file. A move never loses its source.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <string>
#include <vector>

#include "fileops/fileOpsRun.h"

namespace qm::test {
namespace {

const std::string choice = " [N]ext file     [Q]uit";

TEST(CopyFaults, ASourceThatVanishedAsksAndNextGoesOn) {
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachine t(workOptions());
        t.writeFile("WORK/A.TXT", "alpha");
        t.writeFile("WORK/B.TXT", "beta");
        fs::create_directories(t.root() / "OUT");
        startList(t);
        markNamed(t, {"A.TXT", "B.TXT"});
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
        t.writeFile("WORK/A.TXT", "alpha");
        t.writeFile("WORK/B.TXT", "beta");
        fs::create_directories(t.root() / "OUT");
        startList(t);
        markNamed(t, {"A.TXT", "B.TXT"});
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
        t.writeFile("WORK/A.TXT", "alpha");
        t.writeFile("WORK/B.TXT", "beta");
        fs::create_directories(t.root() / "OUT");
        startList(t);
        markNamed(t, {"A.TXT", "B.TXT"});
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
        t.writeFile("WORK/A.TXT", "alpha");
        t.writeFile("WORK/B.TXT", "beta");
        fs::create_directories(t.root() / "OUT");
        ModeFor readOnly(t.root() / "OUT", fs::perms::owner_read | fs::perms::owner_exec);
        startList(t);
        markNamed(t, {"A.TXT", "B.TXT"});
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
            if (replacing)
                EXPECT_EQ(t.readFile("BIG.BIN", 'D'), "old");
            else
                EXPECT_FALSE(t.fileExists("BIG.BIN", 'D'));
            // Nothing written beside it either.
            auto entries = std::distance(fs::directory_iterator(t.root('D')), fs::directory_iterator());
            EXPECT_EQ(entries, replacing ? 1 : 0);
            EXPECT_TRUE(isMarked(t, "BIG.BIN"));
        }
    }
}

// The host refuses the last part of a file (a file-size limit): the write goes through in whole
// pages, and the rest fails only when the file is put on the disk. Copy and move say why and end
// the run; nothing is left under the target's name, and a move keeps its source.
TEST(CopyFaults, ATargetThatFailsToReachTheDiskIsReportedAndAMoveKeepsItsSource) {
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachine t(workOptions());
        t.writeFile("WORK/A.BIN", bytes(10000));
        t.writeFile("WORK/B.BIN", bytes(100));
        fs::create_directories(t.root() / "OUT");
        startList(t);
        markNamed(t, {"A.BIN", "B.BIN"});
        fileCommand(t, op, "\\OUT", false);
        struct rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = before;
        limit.rlim_cur = 9000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        t.press("enter");
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(textAt(t, 2, 3, 12), "Write Fault!");
        t.press("space");
        EXPECT_EQ(t.readFile("WORK/A.BIN"), bytes(10000));
        EXPECT_EQ(t.readFile("WORK/B.BIN"), bytes(100));
        EXPECT_TRUE(fs::is_empty(t.root() / "OUT"));  // no part of A.BIN; the run ended before B.BIN
        EXPECT_TRUE(isMarked(t, "A.BIN"));
        EXPECT_TRUE(isMarked(t, "B.BIN"));
    }
}

} // namespace
} // namespace qm::test
