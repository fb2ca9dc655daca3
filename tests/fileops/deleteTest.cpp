// Delete of the marked files after one question, with Esc and the closing count, and Alt-D on
// the file under the cursor with the deleted mark, on real directories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops/fileOpsRun.h"

namespace qm::test {
namespace {

// The mark character and the attribute of an entry deleted in place; the Alt-D question on row 1
// is painted in the same attribute.
constexpr uint8_t deletedMark = 0xB1, deletedColour = 0x4E;

TEST(DeleteMarked, TheQuestionAndACountOfNoneWithoutMarks) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "alpha");
    startList(t);
    // Taken before the menu opens, so the comparison at the end expects the question, its frame
    // and the count to be gone without a trace.
    std::string before = screenCells(t);
    uint64_t beeps = t.beeps();
    t.press("f");
    t.press("d");
    EXPECT_EQ(textAt(t, 3, 3, 40), "DELETE ALL OF THE MARK FILES !!!   (y/n)");
    EXPECT_EQ(t.attrAt(1, 1), colours().cursorColour);  // the frame
    EXPECT_EQ(t.attrAt(3, 3), colours().hiliteColour);
    EXPECT_EQ(t.beeps(), beeps + 2);
    t.press("x");  // no answer
    EXPECT_EQ(textAt(t, 3, 3, 40), "DELETE ALL OF THE MARK FILES !!!   (y/n)");
    // The watch has to exist before the answer: the count stands only during a pause, and once the
    // key press returns the old screen is back.
    PauseWatch seen(t, 3, 6, 20);
    t.press("y");
    EXPECT_TRUE(wasSeen(seen, "  0 File(s) Deleted."));
    EXPECT_TRUE(t.fileExists("WORK/A.TXT"));
    EXPECT_EQ(screenCells(t), before);
}

TEST(DeleteMarked, NoOrEscapeDeletesNothing) {
    for (const char* answer : {"n", "esc"}) {
        SCOPED_TRACE(answer);
        TestMachine t(workOptions());
        t.writeFile("WORK/A.TXT", "alpha");
        startList(t);
        markNamed(t, {"A.TXT"});
        // Taken with the mark set, so after the refusal the marked list is expected back, not an
        // unmarked one.
        std::string before = screenCells(t);
        t.press("f");
        t.press("d");
        t.press(answer);
        EXPECT_TRUE(t.fileExists("WORK/A.TXT"));
        EXPECT_EQ(screenCells(t), before);
    }
}

TEST(DeleteMarked, EscOnTheSecondOfThreeStopsBeforeIt) {
    TestMachine t(workOptions());
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) t.writeFile(std::string("WORK/") + name, name);
    startList(t);
    markNamed(t, {"A.TXT", "B.TXT", "C.TXT"});
    t.press("f");
    t.press("d");
    PauseWatch seen(t, 3, 6, 20);
    std::string progress;
    // A key word is the scan code in the high byte and the character in the low one: 15h and 79h
    // here, 01h and 1Bh for Esc below. The answer is queued so that the deletion can be watched
    // while it runs.
    t.machine().pushKey(0x1579);  // y
    // True keeps the watch going until the progress line names B.TXT. Esc is queued at that
    // moment, so it is waiting when the program looks for it before deleting B.TXT: A.TXT is gone,
    // the count is 1, and B.TXT and C.TXT stay.
    t.duringPolls([&](Machine& m) {
        if (textAt(t, 2, 6, 23) != " DELETING FILE ...B.TXT") return true;
        // Copied here because the line no longer stands when the run is over and the expectations
        // are checked.
        progress = textAt(t, 2, 6, 44);
        m.pushKey(0x011B);
        return false;
    });
    EXPECT_EQ(progress, " DELETING FILE ...B.TXT Press [Esc] to abort");
    EXPECT_TRUE(wasSeen(seen, "  1 File(s) Deleted."));
    EXPECT_FALSE(t.fileExists("WORK/A.TXT"));
    EXPECT_TRUE(t.fileExists("WORK/B.TXT"));
    EXPECT_TRUE(t.fileExists("WORK/C.TXT"));
    // The list was read again: what is left, without marks.
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{".  ROOT", "..", "B.TXT", "C.TXT"}));
    EXPECT_FALSE(isMarked(t, "B.TXT"));
    EXPECT_FALSE(isMarked(t, "C.TXT"));
}

TEST(DeleteMarked, AReadOnlyFileIsNotCountedAndStaysListed) {
    // Root is not held back by file modes, so a read-only file would prove nothing.
    QM_SKIP_AS_ROOT();
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "alpha");
    t.writeFile("WORK/RO.TXT", "read only");
    // POSIX decides an unlink by the directory's permissions, not the file's own mode, so the
    // refusal expected here has to come from the program.
    ModeFor readOnly(t.root() / "WORK" / "RO.TXT", fs::perms::owner_read);
    startList(t);
    markNamed(t, {"A.TXT", "RO.TXT"});
    PauseWatch seen(t, 3, 6, 20);
    t.press("f");
    t.press("d");
    t.press("y");
    EXPECT_TRUE(wasSeen(seen, "  1 File(s) Deleted."));
    EXPECT_FALSE(t.fileExists("WORK/A.TXT"));
    EXPECT_TRUE(t.fileExists("WORK/RO.TXT"));
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{".  ROOT", "..", "RO.TXT"}));
    EXPECT_FALSE(isMarked(t, "RO.TXT"));
}

// On a full page the walk ends at the status line: the last cell's file is deleted too.
TEST(DeleteMarked, AFullPageEndsAtItsLastCell) {
    TestMachine t;
    // 130 files are more than the 114 cells of a page (rows 5 to 23, six to a row), so no cell is
    // left empty to end the walk early.
    for (int i = 0; i < 130; ++i) t.writeFile("F" + std::to_string(1000 + i) + ".TXT", "x");
    startList(t);
    // Kept from before the run, because afterwards the cells no longer tell which names stood at 3
    // and 113.
    std::vector<std::string> names = pageNames(t);
    ASSERT_EQ(names.size(), 114u);
    cursorTo(t, 113);
    t.press("space");
    cursorTo(t, 3);
    t.press("space");
    PauseWatch seen(t, 3, 6, 20);
    t.press("f");
    t.press("d");
    t.press("y");
    EXPECT_TRUE(wasSeen(seen, "  2 File(s) Deleted."));
    EXPECT_FALSE(t.fileExists(names[113]));
    EXPECT_FALSE(t.fileExists(names[3]));
    // The unmarked neighbour of a deleted cell shows that the walk takes marked files only.
    EXPECT_TRUE(t.fileExists(names[4]));
}

TEST(DeleteUnderCursor, AnsweredNoChangesNothingAndTheInformationLineComesBack) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "alpha");
    startList(t);
    cursorTo(t, cellIndexOf(t, "A.TXT"));
    std::string before = screenCells(t);
    uint64_t beeps = t.beeps();
    t.press("Alt-D");
    EXPECT_EQ(t.beeps(), beeps + 1);
    EXPECT_EQ(textAt(t, 1, 8, 26), " DELETE this FILE?  (y/n) ");
    EXPECT_EQ(textAt(t, 1, 51, 5), "A.TXT");
    EXPECT_TRUE(rowPainted(t, 1, 1, 78, deletedColour));
    t.press("n");
    EXPECT_TRUE(t.fileExists("WORK/A.TXT"));
    EXPECT_EQ(screenCells(t), before);
}

TEST(DeleteUnderCursor, AnsweredYesLeavesTheEntryWithTheDeletedMark) {
    TestMachine t(workOptions());
    t.writeFile("WORK/A.TXT", "alpha");
    t.writeFile("WORK/B.TXT", "beta");
    startList(t);
    int a = cellIndexOf(t, "A.TXT");
    cursorTo(t, a);
    t.press("Alt-D");
    t.press("y");
    EXPECT_FALSE(t.fileExists("WORK/A.TXT"));
    EXPECT_EQ(cellName(t, cellRow(a), cellCol(a)), "A.TXT");
    EXPECT_EQ(cellMark(t, cellRow(a), cellCol(a)), deletedMark);
    // The cursor has its own colour, so the entry's colour can be read only after the cursor has
    // moved off it.
    t.press("Right");
    EXPECT_EQ(t.attrAt(cellRow(a), cellCol(a)), deletedColour);
    // The mark key leaves it as it is.
    t.press("Left");
    t.press("space");
    EXPECT_EQ(cellMark(t, cellRow(a), cellCol(a)), deletedMark);
    // B.TXT keeps the next cell: unlike the deletion of marked files, this one does not read the
    // list again or close the gap.
    EXPECT_EQ(cellIndexOf(t, "B.TXT"), a + 1);
}

TEST(DeleteUnderCursor, ADirectoryADeletedEntryAndAnEmptyCellAreNotDeleted) {
    TestMachine t(workOptions());
    t.writeFile("WORK/SUB/INNER.TXT", "x");
    t.writeFile("WORK/A.TXT", "alpha");
    startList(t);
    int a = cellIndexOf(t, "A.TXT");
    // Deleting A.TXT first leaves a listed name with no file behind it, which the second case
    // below needs.
    cursorTo(t, a);
    t.press("Alt-D");
    t.press("y");
    ASSERT_EQ(cellMark(t, cellRow(a), cellCol(a)), deletedMark);
    for (const char* what : {"SUB", "A.TXT", ""}) {
        SCOPED_TRACE(what);
        // A.TXT is the last entry, so the cell after it is the empty one.
        cursorTo(t, std::string(what).empty() ? a + 1 : cellIndexOf(t, what));
        std::string before = screenCells(t);
        PauseWatch seen(t, 1, 9, 19);
        uint64_t beeps = t.beeps();
        t.press("Alt-D");
        t.press("y");
        EXPECT_TRUE(wasSeen(seen, "File NOT Deleted.  "));
        // One beep belongs to the question, as in the test answered with no; the other five come
        // with the refusal.
        EXPECT_EQ(t.beeps(), beeps + 6);
        EXPECT_TRUE(fs::exists(t.root() / "WORK" / "SUB"));
        EXPECT_EQ(screenCells(t), before);
    }
}

}  // namespace
}  // namespace qm::test
