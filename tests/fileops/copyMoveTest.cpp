// Copy and move of the marked files into a typed directory, on real directories: the target
// as the listed directory in its every form, a target counted from the root, the overwrite
// question, sizes around the buffer's, the copy's date, the free-space test, a disk that
// fills, Esc between files, names behind aliases and files reached under another name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops/fileOpsRun.h"

namespace qm::test {
namespace {

constexpr time_t oldStamp = 981200000;  // an even second in 2001: DOS dates keep 2 s steps

std::string row(const TestMachine& t, int r, int col, int length) { return textAt(t, r, col, length); }

TEST(CopyTarget, TheListedDirectoryInAnyFormCopiesNothing) {
    struct Case {
        const char* listed;
        const char* typed;
    };
    const Case cases[] = {
        {"", "\\"},
        {"", "C:\\"},
        {"", "c:"},
        {"", "C:"},
        {"\\WORK", "\\WORK"},
        {"\\WORK", "\\work\\"},
        {"\\WORK", "C:\\WORK"},
        {"\\WORK", "c:\\Work\\"},
        {"\\WORK", "C:"},
        {"\\WORK", "WORK"},
        {"\\WORK", "\\LINK"},  // a linked directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.listed) + " typed " + c.typed);
        TestMachineOptions o;
        o.startDir = c.listed;
        TestMachine t(o);
        std::string dir = std::string(c.listed).empty() ? "" : "WORK/";
        t.writeFile(dir + "A.TXT", "alpha");
        fs::create_directory_symlink(t.root() / "WORK", t.root() / "LINK");
        startList(t);
        markNamed(t, {"A.TXT"});
        uint64_t beeps = t.beeps();
        PauseWatch seen(t, 2, 3, 27);
        fileCommand(t, 'c', c.typed);
        EXPECT_TRUE(wasSeen(seen, "Cannot copy file to itself!"));
        EXPECT_EQ(t.beeps(), beeps + 1);
        EXPECT_EQ(t.readFile(dir + "A.TXT"), "alpha");
        EXPECT_TRUE(isMarked(t, "A.TXT"));
        EXPECT_EQ(openMenu(t), 0);
    }
}

TEST(CopyTarget, APathWithoutDriveOrBackslashCountsFromTheRoot) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "alpha");
    fs::create_directories(t.root() / "WORK" / "SUB");
    fs::create_directories(t.root() / "SUB");
    startList(t);
    markNamed(t, {"A.TXT"});
    fileCommand(t, 'c', "sub");
    EXPECT_EQ(t.readFile("SUB/A.TXT"), "alpha");
    EXPECT_FALSE(t.fileExists("WORK/SUB/A.TXT"));
    EXPECT_FALSE(isMarked(t, "A.TXT"));
}

TEST(CopyTarget, AnEmptyOrMissingTargetEndsWithTheWriteErrorText) {
    struct Case {
        const char* typed;
        const char* text;
    };
    const Case cases[] = {{"", "Path not found!"}, {"\\NOPE", "Path not found!"}, {"Q:\\", "Incorrect Drive"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TestMachine t(workOptions());
        t.writeFile("WORK/A.TXT", "alpha");
        t.writeFile("WORK/B.TXT", "beta");
        startList(t);
        markNamed(t, {"A.TXT", "B.TXT"});
        fileCommand(t, 'c', c.typed);
        EXPECT_EQ(row(t, 2, 3, int(std::string(c.text).size())), c.text);
        t.press("space");
        EXPECT_NE(row(t, 2, 3, int(std::string(c.text).size())), c.text);
        EXPECT_TRUE(isMarked(t, "A.TXT"));
        EXPECT_TRUE(isMarked(t, "B.TXT"));
        EXPECT_EQ(pageNames(t).size(), 4u);  // ., .., A.TXT, B.TXT: nothing new
    }
}

TEST(CopyFiles, OverwriteAnsweredNoKeepsTheMarkAndTheNextFileIsCopied) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "new a");
    t.writeFile("WORK/B.TXT", "new b");
    t.writeFile("OUT/A.TXT", "old a");
    startList(t);
    markNamed(t, {"A.TXT", "B.TXT"});
    fileCommand(t, 'c', "C:\\OUT");
    EXPECT_EQ(row(t, 2, 3, 24), "Copying to: C:\\OUT\\A.TXT");
    EXPECT_EQ(row(t, 6, 9, 30), " File Exist!  Overwrite? (y/n)");
    EXPECT_EQ(t.charAt(5, 1), 0xC9);  // framed
    t.press("x");                     // no answer
    EXPECT_EQ(row(t, 6, 9, 30), " File Exist!  Overwrite? (y/n)");
    t.press("n");
    EXPECT_EQ(t.readFile("OUT/A.TXT"), "old a");
    EXPECT_EQ(t.readFile("OUT/B.TXT"), "new b");
    EXPECT_TRUE(isMarked(t, "A.TXT"));
    EXPECT_FALSE(isMarked(t, "B.TXT"));
    // The list is not read again after a copy: the cursor is back where it was.
    EXPECT_EQ(listCursor(t), std::make_pair(cellRow(cellIndexOf(t, "B.TXT")), cellCol(cellIndexOf(t, "B.TXT"))));
}

TEST(CopyFiles, OverwriteAnsweredYesReplacesAndEscEndsTheRun) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "new a");
    t.writeFile("WORK/B.TXT", "new b");
    t.writeFile("OUT/A.TXT", "old a, longer");
    t.writeFile("OUT/B.TXT", "old b");
    startList(t);
    markNamed(t, {"A.TXT", "B.TXT"});
    fileCommand(t, 'c', "\\OUT\\");
    t.press("y");
    EXPECT_EQ(t.readFile("OUT/A.TXT"), "new a");
    t.press("esc");
    EXPECT_EQ(t.readFile("OUT/B.TXT"), "old b");
    EXPECT_FALSE(isMarked(t, "A.TXT"));
    EXPECT_TRUE(isMarked(t, "B.TXT"));
}

TEST(CopyFiles, SizesAroundTheBufferCopyByteForByteWithTheSourcesDate) {
    for (size_t size :
         {size_t(0), size_t(1), size_t(45999), size_t(46000), size_t(46001), size_t(92000), size_t(200000)}) {
        SCOPED_TRACE(size);
        TestMachine t(workOptions());
        std::string content = bytes(size);
        t.writeFile("WORK/DATA.BIN", content);
        setMtime(t.root() / "WORK" / "DATA.BIN", oldStamp);
        fs::create_directories(t.root() / "OUT");
        startList(t);
        markNamed(t, {"DATA.BIN"});
        fileCommand(t, 'c', "\\OUT");
        ASSERT_TRUE(t.fileExists("OUT/DATA.BIN"));
        EXPECT_EQ(t.readFile("OUT/DATA.BIN"), content);
        EXPECT_EQ(mtimeOf(t.root() / "OUT" / "DATA.BIN"), oldStamp);
        EXPECT_EQ(fs::status(t.root() / "OUT" / "DATA.BIN").permissions() & fs::perms::owner_write,
                  fs::perms::owner_write);
    }
}

TEST(CopyFiles, NewCopyDateOneGivesTheTimeOfCopyingAndTwoTheSourcesDate) {
    for (uint8_t setting : {0, 1, 2}) {
        SCOPED_TRACE(int(setting));
        TestMachine t(workOptions());
        t.writeFile("WORK/A.TXT", "alpha");
        setMtime(t.root() / "WORK" / "A.TXT", oldStamp);
        fs::create_directories(t.root() / "OUT");
        startWithSettings(t, [&](SettingsBlock& b) { b.newCopyDate = setting; });
        markNamed(t, {"A.TXT"});
        time_t before = time(nullptr);
        fileCommand(t, 'c', "\\OUT");
        time_t copied = mtimeOf(t.root() / "OUT" / "A.TXT");
        if (setting == 1) EXPECT_GE(copied, before - 1);
        else EXPECT_EQ(copied, oldStamp);
    }
}

// The free space is tested before an overwrite only; it may equal the source's size. D: is a
// disk of 4608 bytes holding the old target's one cluster, so 4096 bytes are free.
TEST(CopyFiles, OverwriteNeedsRoomForTheWholeSourceAndEqualRoomIsEnough) {
    for (size_t size : {size_t(4096), size_t(4097)}) {
        SCOPED_TRACE(size);
        TestMachineOptions o = workOptions({'C', 'D'});
        o.capacities = {{'D', 4608}};
        TestMachine t(o);
        t.writeFile("WORK/A.TXT", bytes(size));
        t.writeFile("A.TXT", "old", 'D');
        startList(t);
        markNamed(t, {"A.TXT"});
        uint64_t beeps = t.beeps();
        fileCommand(t, 'c', "D:\\");
        PauseWatch seen(t, 6, 9, 25);
        t.press("y");
        if (size == 4096) {
            EXPECT_EQ(t.readFile("A.TXT", 'D'), bytes(size));
            EXPECT_FALSE(isMarked(t, "A.TXT"));
        } else {
            EXPECT_EQ(t.readFile("A.TXT", 'D'), "old");
            EXPECT_EQ(t.beeps(), beeps + 1);
            EXPECT_TRUE(wasSeen(seen, "No room! File not copied."));
            EXPECT_TRUE(isMarked(t, "A.TXT"));
        }
    }
}

// The second file does not fit: its part is removed, its mark stays, and back in the list the
// disk-full notice waits for a key.
TEST(CopyFiles, ADiskThatFillsOnTheLastFileShowsTheDiskFullNoticeAfterwards) {
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachineOptions o = workOptions({'C', 'D'});
        o.capacities = {{'D', 100000}};
        TestMachine t(o);
        t.writeFile("WORK/A.TXT", bytes(50000));
        t.writeFile("WORK/B.TXT", bytes(60000, 'k'));
        startList(t);
        markNamed(t, {"A.TXT", "B.TXT"});
        PauseWatch seen(t, 6, 9, 25);
        fileCommand(t, op, "D:\\");
        EXPECT_TRUE(wasSeen(seen, op == 'c' ? "No room! File not copied." : "No room to move file!    "));
        EXPECT_EQ(row(t, 2, 4, 30), " DISK FULL! Save not complete.");
        EXPECT_EQ(t.readFile("A.TXT", 'D'), bytes(50000));
        EXPECT_FALSE(t.fileExists("B.TXT", 'D'));
        EXPECT_EQ(t.readFile("WORK/B.TXT"), bytes(60000, 'k'));  // a move keeps what it could not copy
        EXPECT_EQ(t.fileExists("WORK/A.TXT"), op == 'c');
        t.press("space");
        EXPECT_NE(row(t, 2, 4, 30), " DISK FULL! Save not complete.");
        if (op == 'c') {
            EXPECT_TRUE(isMarked(t, "B.TXT"));
            // The next copy starts with the notice cleared: no notice after it.
            markNamed(t, {"A.TXT"});
            fileCommand(t, 'c', "\\");
            EXPECT_EQ(t.readFile("A.TXT"), bytes(50000));
            EXPECT_NE(row(t, 2, 4, 30), " DISK FULL! Save not complete.");
        }
    }
}

TEST(CopyFiles, EscDuringACopyTakesEffectBeforeTheNextFile) {
    TestMachine t(workOptions());
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) t.writeFile(std::string("WORK/") + name, name);
    fs::create_directories(t.root() / "OUT");
    startList(t);
    markNamed(t, {"A.TXT", "B.TXT", "C.TXT"});
    fileCommand(t, 'c', "\\OUT", false);
    t.machine().pushKey(0x1C0D);  // Enter ends the path
    // Esc typed while B.TXT is copied: the key waits when the test before the next file looks.
    fs::path second = t.root() / "OUT" / "B.TXT";
    t.duringPolls([second](Machine& m) {
        if (!fs::exists(second)) return true;
        m.pushKey(0x011B);
        return false;
    });
    EXPECT_TRUE(t.fileExists("OUT/A.TXT"));
    EXPECT_TRUE(t.fileExists("OUT/B.TXT"));
    EXPECT_FALSE(t.fileExists("OUT/C.TXT"));
    EXPECT_FALSE(isMarked(t, "A.TXT"));
    EXPECT_FALSE(isMarked(t, "B.TXT"));
    EXPECT_TRUE(isMarked(t, "C.TXT"));
}

TEST(CopyFiles, APageWithoutMarksChangesNothing) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "alpha");
    fs::create_directories(t.root() / "OUT");
    startList(t);
    cursorTo(t, cellIndexOf(t, "A.TXT"));
    std::string before = screenCells(t);
    fileCommand(t, 'c', "\\OUT");
    EXPECT_FALSE(t.fileExists("OUT/A.TXT"));
    EXPECT_EQ(screenCells(t), before);
}

// The move prompt's input runs on from the prompt, past the window's right edge into the next
// row; the end of the run gives every cell of the list rows back the normal colour, edges too.
TEST(MoveFiles, ALongPathEchoedPastThePromptLeavesNoColourBehind) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "alpha");
    startList(t);
    fileCommand(t, 'm', std::string(50, 'X'));
    EXPECT_EQ(t.charAt(16, 0), 'X');  // the echo wrapped to the start of the next row
    for (int r = 5; r <= 23; ++r)
        for (int c : {0, 79}) EXPECT_EQ(t.attrAt(r, c), colours().normalColour) << r << "," << c;
}

TEST(MoveFiles, MovedFilesLeaveTheirDirectoryAndTheListIsReadAgain) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "alpha");
    t.writeFile("WORK/B.TXT", "beta");
    t.writeFile("WORK/KEEP.TXT", "keep");
    setMtime(t.root() / "WORK" / "A.TXT", oldStamp);
    fs::create_directories(t.root() / "OUT");
    startList(t);
    markNamed(t, {"A.TXT", "B.TXT"});
    fileCommand(t, 'm', "\\OUT");
    EXPECT_EQ(t.readFile("OUT/A.TXT"), "alpha");
    EXPECT_EQ(t.readFile("OUT/B.TXT"), "beta");
    EXPECT_EQ(mtimeOf(t.root() / "OUT" / "A.TXT"), oldStamp);
    EXPECT_FALSE(t.fileExists("WORK/A.TXT"));
    EXPECT_FALSE(t.fileExists("WORK/B.TXT"));
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{".  ROOT", "..", "KEEP.TXT"}));
    EXPECT_EQ(listCursor(t), std::make_pair(5, 1));  // the full redraw's first cell
}

TEST(MoveFiles, AReadOnlySourceIsCopiedAndStays) {
    QM_SKIP_AS_ROOT();
    TestMachine t(workOptions());
    t.writeFile("WORK/RO.TXT", "read only");
    fs::create_directories(t.root() / "OUT");
    ModeFor readOnly(t.root() / "WORK" / "RO.TXT", fs::perms::owner_read | fs::perms::group_read);
    startList(t);
    markNamed(t, {"RO.TXT"});
    fileCommand(t, 'm', "\\OUT");
    EXPECT_EQ(t.readFile("OUT/RO.TXT"), "read only");
    EXPECT_EQ(t.readFile("WORK/RO.TXT"), "read only");
    EXPECT_GE(cellIndexOf(t, "RO.TXT"), 0);
    EXPECT_FALSE(isMarked(t, "RO.TXT"));
}

// A file listed under its alias arrives in the other directory under its host name, also when
// that name has another alias there, and an existing file of that host name is the one asked
// about and overwritten.
TEST(CopyNames, AFileShownUnderAnAliasKeepsItsHostName) {
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachine t(workOptions());
        t.writeFile("WORK/long file name.txt", "long");
        t.writeFile("OUT/long file aaa.txt", "other");  // takes LONGFI~1.TXT in OUT
        t.writeFile("FRESH/keep.me", "");
        startList(t);
        markNamed(t, {"LONGFI~1.TXT"});
        fileCommand(t, op, "\\FRESH");
        EXPECT_EQ(t.readFile("FRESH/long file name.txt"), "long");
        EXPECT_FALSE(t.fileExists("FRESH/LONGFI~1.TXT"));
        EXPECT_EQ(t.fileExists("WORK/long file name.txt"), op == 'c');
        if (op == 'm') continue;
        markNamed(t, {"LONGFI~1.TXT"});
        fileCommand(t, op, "\\OUT");
        EXPECT_EQ(t.readFile("OUT/long file name.txt"), "long");
        t.writeFile("OUT/long file name.txt", "changed");
        markNamed(t, {"LONGFI~1.TXT"});
        fileCommand(t, op, "\\OUT");
        EXPECT_EQ(row(t, 2, 3, 29), "Copying to: \\OUT\\LONGFI~2.TXT");
        EXPECT_EQ(row(t, 6, 9, 30), " File Exist!  Overwrite? (y/n)");
        t.press("y");
        EXPECT_EQ(t.readFile("OUT/long file name.txt"), "long");
        EXPECT_EQ(t.readFile("OUT/long file aaa.txt"), "other");
    }
}

// A target that is the source under another name (a hard link) is never opened for writing:
// the message of a copy onto itself, the file kept as it was, and the run goes on.
TEST(CopyNames, ATargetThatIsTheSourceItselfIsLeftAlone) {
    for (char op : {'c', 'm'}) {
        SCOPED_TRACE(op);
        TestMachine t(workOptions());
        t.writeFile("WORK/A.TXT", "alpha");
        t.writeFile("WORK/B.TXT", "beta");
        // A long target path, so the message stands over a progress line longer than itself.
        fs::create_directories(t.root() / "OUTSIDE" / "LINKS");
        fs::create_hard_link(t.root() / "WORK" / "A.TXT", t.root() / "OUTSIDE" / "LINKS" / "A.TXT");
        startList(t);
        markNamed(t, {"A.TXT", "B.TXT"});
        uint64_t beeps = t.beeps();
        PauseWatch seen(t, 2, 3, 40);
        fileCommand(t, op, "\\OUTSIDE\\LINKS");
        EXPECT_TRUE(wasSeen(seen, "Cannot copy file to itself!" + std::string(13, ' ')));
        EXPECT_EQ(t.beeps(), beeps + 1);
        EXPECT_NE(row(t, 6, 9, 30), " File Exist!  Overwrite? (y/n)");
        EXPECT_EQ(t.readFile("WORK/A.TXT"), "alpha");
        EXPECT_EQ(t.readFile("OUTSIDE/LINKS/A.TXT"), "alpha");
        EXPECT_EQ(t.readFile("OUTSIDE/LINKS/B.TXT"), "beta");
        EXPECT_EQ(t.fileExists("WORK/B.TXT"), op == 'c');
        if (op == 'c') {
            EXPECT_TRUE(isMarked(t, "A.TXT"));
        }
    }
}

}  // namespace
}  // namespace qm::test
