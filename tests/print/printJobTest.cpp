// The print job on the whole program: the marked files of the page in list order between the
// start codes and the End code, each losing its mark in turn; the single file after the
// confirmation box (or a name typed into it); Ctrl-P and the page range; the Esc dialog's three
// answers; a file that cannot be opened; printer faults on the main build (not ready at the
// start, paper out in the middle with a restart page, a declined restart) and the second
// build, which neither tests nor reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/bios/keyCodes.h"
#include "machine/devices/printerPort.h"
#include "print/listWithSettings.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The default codes with the perforation skip kept and pica chosen; the End code.
// clang-format would put each of two adjacent literals on a line of its own: the first ends a hex
// escape.
// clang-format off
const std::string startCodes = "\x1b@\x1b" "CB\x1bN\x06\x1bP";
const std::string imitatingStart = "\x1b@\x1b" "CB\x1bO\x1bP";
// clang-format on
const std::string endCode = "\x1b@";

// Header off, so that the streams hold only the files' text.
void noHeader(SettingsBlock& b) { b.headerOff = 1; }

struct ThreeFiles {
    TestMachine t;
    explicit ThreeFiles(Build build = Build::biosPrinter) {
        t.writeFile("A.TXT", "a1\r\n");
        t.writeFile("B.TXT", "b1\r\nb2\r\n");
        t.writeFile("C.TXT", "c1\r\n");
        startWith(t, noHeader, build);
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
            cursorToName(t, name);
            t.press("space");
        }
        cursorToName(t, "C.TXT");
    }
    bool marked(const std::string& name) {
        for (int row = 5; row <= 23; ++row)
            for (int col = 1; col <= 66; col += 13)
                if (cellName(t, row, col) == name)
                    return cellMark(t, row, col) == 0x11 || cellMark(t, row, col) == 0x1B;
        return false;
    }
    // P in the open print menu starts the job; Esc once the printer has taken `bytes` bytes.
    void printWithEscAfter(uint64_t bytes) {
        t.machine().pushKey(*biosKeyFromChar('p'));
        t.duringPolls([bytes](Machine& m) {
            if (m.printerPort().accepted() < bytes) return true;
            m.pushKey(key::esc);
            return false;
        });
    }
};

bool escDialogOpen(const TestMachine& t) {
    const std::string text = "                    [Esc] Abort ALL  [T]his file or  [C]ontinue         ";
    return t.rowText(12) == text + std::string(80 - text.size(), ' ') && t.attrAt(12, 0) == colours().markColour;
}

TEST(PrintJob, MarkedFilesPrintInListOrderAndLoseTheirMarks) {
    ThreeFiles f;
    TestMachine& t = f.t;
    auto cursorBefore = listCursor(t);
    uint64_t beeps = t.beeps();
    t.type("p");
    t.type("p");
    EXPECT_EQ(t.printed(), startCodes + "a1\r\n\f" + "b1\r\nb2\r\n\f" + "c1\r\n\f" + endCode);
    EXPECT_FALSE(f.marked("A.TXT"));
    EXPECT_FALSE(f.marked("B.TXT"));
    EXPECT_FALSE(f.marked("C.TXT"));
    EXPECT_EQ(listCursor(t), cursorBefore) << "the cursor stays where the job found it";
    EXPECT_EQ(t.beeps(), beeps + 1) << "one beep at the end";
    EXPECT_EQ(openMenu(t), 0);
}

TEST(PrintJob, EscDuringTheSecondOfThreeFiles) {
    // Start codes (10 bytes) and A.TXT with its form feed (5): Esc typed once the printer has
    // the first byte of B acts after the rest of that run of plain bytes ("b1", not its CR).
    const uint64_t inB = 10 + 5 + 1;
    struct Case {
        const char* answers;
        std::string printed;
        bool cStaysMarked;
    } cases[] = {
        {"T", startCodes + "a1\r\n\f" + "b1\f" + "c1\r\n\f" + endCode, false},
        {"Esc", startCodes + "a1\r\n\f" + "b1\f" + endCode, true},
        {"C", startCodes + "a1\r\n\f" + "b1\r\nb2\r\n\f" + "c1\r\n\f" + endCode, false},
        {"xC", startCodes + "a1\r\n\f" + "b1\r\nb2\r\n\f" + "c1\r\n\f" + endCode, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answers);
        ThreeFiles f;
        TestMachine& t = f.t;
        t.type("p");
        f.printWithEscAfter(inB);
        ASSERT_TRUE(escDialogOpen(t));
        std::string answers = k.answers;
        if (answers == "Esc") {
            t.press("Esc");
        } else {
            for (char c : answers) {
                t.type(std::string(1, c));
                if (c == 'x') {
                    EXPECT_TRUE(escDialogOpen(t)) << "other keys are ignored";
                }
            }
        }
        EXPECT_FALSE(escDialogOpen(t));
        EXPECT_EQ(t.printed(), k.printed);
        EXPECT_FALSE(f.marked("A.TXT"));
        EXPECT_FALSE(f.marked("B.TXT"));
        EXPECT_EQ(f.marked("C.TXT"), k.cStaysMarked);
    }
}

TEST(PrintJob, WithoutMarksTheFileUnderTheCursorAfterTheConfirmationBox) {
    TestMachine t;
    t.writeFile("A.TXT", "a1\r\n");
    t.writeFile("B.TXT", "b1\r\n");
    startWith(t, noHeader);
    ASSERT_TRUE(cursorToName(t, "A.TXT"));
    auto [row, col] = listCursor(t);
    t.type("p");
    t.type("p");
    EXPECT_EQ(textAt(t, row, col, 5), "A.TXT");
    EXPECT_EQ(t.charAt(row - 1, col - 1), 0xC9) << "a framed box over the entry";
    EXPECT_EQ(t.attrAt(row, col), colours().hiliteColour);
    EXPECT_TRUE(t.machine().cursorVisible());
    EXPECT_EQ(t.printed(), startCodes) << "the start codes went out before the box";
    t.press("Enter");
    EXPECT_EQ(t.printed(), startCodes + "a1\r\n\f" + endCode);
    EXPECT_FALSE(t.machine().cursorVisible());

    // A letter opens the wide name input with that letter typed.
    TestMachine u;
    u.writeFile("A.TXT", "a1\r\n");
    u.writeFile("B.TXT", "b1\r\n");
    startWith(u, noHeader);
    ASSERT_TRUE(cursorToName(u, "A.TXT"));
    u.type("p");
    u.type("p");
    u.type("b");
    EXPECT_EQ(textAt(u, row, 2, 1), "b");
    EXPECT_EQ(u.charAt(row - 1, 1), 0xC9);
    EXPECT_EQ(u.charAt(row - 1, 69), 0xBB);
    u.type(".txt");
    u.press("Enter");
    EXPECT_EQ(u.printed(), startCodes + "b1\r\n\f" + endCode);

    // Esc in the box: nothing but the codes.
    TestMachine v;
    v.writeFile("A.TXT", "a1\r\n");
    startWith(v, noHeader);
    ASSERT_TRUE(cursorToName(v, "A.TXT"));
    v.type("p");
    v.type("p");
    v.press("Esc");
    EXPECT_EQ(v.printed(), startCodes + endCode);
}

TEST(PrintJob, CtrlPPrintsAPageRangeOfTheFileUnderTheCursorOnly) {
    const std::string lines = numberedLines(1, 200);
    auto page = [&](int n) { return numberedLines(60 * (n - 1) + 1, 60 * n); };
    struct Case {
        const char* what;
        const char* first;
        const char* last;
        std::string printed;
    } cases[] = {
        {"range 3 to 3", "3", "3", imitatingStart + page(3) + "\f" + endCode},
        {"from 2 to the end", "2", "9",
         imitatingStart + page(2) + "\f" + page(3) + "\f" + numberedLines(181, 200) + "\f" + endCode},
        {"empty answers: page 1 only", "", "", imitatingStart + page(1) + "\f" + endCode},
        {"a start page past the end", "7", "7", imitatingStart + endCode},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestMachine t;
        t.writeFile("A.TXT", "a1\r\n");
        t.writeFile("LONG.TXT", lines);
        startWith(t, [](SettingsBlock& b) {
            b.headerOff = 1;
            b.imitateSkip = 1;
        });
        ASSERT_TRUE(cursorToName(t, "A.TXT"));
        t.press("space");  // marked, and still not printed
        ASSERT_TRUE(cursorToName(t, "LONG.TXT"));
        t.press("Ctrl-P");
        t.press("Enter");  // the confirmation box
        EXPECT_EQ(textAt(t, 11, 27, 14), "Start at page:");
        t.type(k.first);
        t.press("Enter");
        EXPECT_EQ(textAt(t, 14, 27, 14), "Last page    :");
        t.type(k.last);
        t.press("Enter");
        EXPECT_EQ(t.printed(), k.printed);
        EXPECT_TRUE(cellMark(t, 5, 1) == 0x11 || cellMark(t, 5, 1) == 0x1B) << "the marked file keeps its mark";
        EXPECT_TRUE(t.machine().mouse().pointerShown()) << "the pointer is back after the range";
    }
}

TEST(PrintJob, PageRangeInputsAreCheckedAndEscCancels) {
    TestMachine t;
    t.writeFile("LONG.TXT", numberedLines(1, 200));
    startWith(t, [](SettingsBlock& b) {
        b.headerOff = 1;
        b.imitateSkip = 1;
    });
    t.press("Ctrl-P");
    t.press("Enter");
    uint64_t beeps = t.beeps();
    t.type("x");
    t.press("Enter");
    EXPECT_EQ(t.beeps(), beeps + 1) << "a non-digit beeps";
    EXPECT_EQ(textAt(t, 11, 27, 14), "Start at page:");
    t.type("3");
    t.press("Enter");
    t.type("2");
    t.press("Enter");
    EXPECT_EQ(t.beeps(), beeps + 1) << "a last page below the first: asked again, no beep";
    EXPECT_EQ(textAt(t, 14, 27, 14), "Last page    :");
    t.press("Esc");
    EXPECT_EQ(t.printed(), imitatingStart + endCode);
    EXPECT_NE(textAt(t, 14, 27, 14), "Last page    :");
    EXPECT_TRUE(t.machine().mouse().pointerShown()) << "the pointer is back after Esc";
}

TEST(PrintJob, AFileThatCannotBeOpenedEndsTheJobWithoutTheEndCode) {
    ThreeFiles f;
    TestMachine& t = f.t;
    fs::remove(t.root() / "B.TXT");
    t.type("p");
    t.type("p");
    EXPECT_EQ(textAt(t, 3, 2, 28), "File not found!  Press a key");
    t.press("space");
    EXPECT_EQ(t.printed(), startCodes + "a1\r\n\f");
    EXPECT_FALSE(f.marked("C.TXT")) << "the list is rebuilt, without marks";
}

// Under the cursor at the job's start: the entry `name`, which the job cannot read.
void expectNothingPrintedFor(TestMachine& t) {
    t.type("p");
    t.type("p");
    t.press("Enter");  // the confirmation box
    EXPECT_EQ(textAt(t, 3, 2, 28), "File not found!  Press a key");
    t.press("space");
    EXPECT_EQ(t.printed(), startCodes) << "no text and no End code";
    EXPECT_EQ(openMenu(t), 0);
    EXPECT_FALSE(cellName(t, 5, 1).empty()) << "the list is back";
}

TEST(PrintJob, ADirectoryTakesNoMarkAndIsNotPrinted) {
    TestMachine t;
    t.writeFile("A.TXT", "a1\r\n");
    fs::create_directory(t.root() / "SUB");
    startWith(t, noHeader);
    ASSERT_TRUE(cursorToName(t, "SUB"));
    t.press("space");
    auto [row, col] = listCursor(t);
    EXPECT_EQ(cellMark(t, row, col), 0xBA) << "a directory keeps its directory mark";
    expectNothingPrintedFor(t);
}

TEST(PrintJob, AFileThatLostItsReadPermissionIsNotPrinted) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, who may read every file";
    TestMachine t;
    t.writeFile("LOCKED.TXT", "secret\r\n");
    startWith(t, noHeader);
    ASSERT_TRUE(cursorToName(t, "LOCKED.TXT"));
    fs::permissions(t.root() / "LOCKED.TXT", fs::perms::none);
    expectNothingPrintedFor(t);
    fs::permissions(t.root() / "LOCKED.TXT", fs::perms::owner_all);
}

TEST(PrintJob, NotReadyAtTheStartSendsNothing) {
    ThreeFiles f;
    TestMachine& t = f.t;
    t.printerFault(PrinterFault::notReady);
    t.type("p");
    t.type("p");
    EXPECT_EQ(textAt(t, 11, 21, 36), "PRINTER NOT READY or Serial Printer.");
    EXPECT_EQ(t.attrAt(11, 21), colours().cursorColour);
    t.press("space");
    EXPECT_NE(textAt(t, 11, 21, 36), "PRINTER NOT READY or Serial Printer.");
    EXPECT_EQ(t.printed(), "");
    EXPECT_TRUE(f.marked("A.TXT"));
    EXPECT_TRUE(f.marked("C.TXT"));
}

TEST(PrintJob, PaperOutMidFileRestartsFromTheRequestedPage) {
    TestMachine t;
    t.writeFile("LONG.TXT", numberedLines(1, 200));
    startWith(t, noHeader);
    // Out of paper on line 71 (page 2).
    t.printerFault(PrinterFault::paperOut, startCodes.size() + 70 * 6);
    t.type("p");
    t.type("p");
    t.press("Enter");  // the confirmation box
    EXPECT_EQ(textAt(t, 3, 2, 30), "Out of Paper! Continue?  (y/n)");
    t.printerFault(PrinterFault::none);
    t.type("y");
    t.type("3");
    t.press("Enter");
    t.press("space");  // "Make sure printer is ready! ..."
    EXPECT_EQ(t.printed(),
              startCodes + numberedLines(1, 70) + startCodes + numberedLines(121, 200) + "\f" + endCode);
}

TEST(PrintJob, DecliningTheRestartEndsTheJobAndKeepsTheRemainingMarks) {
    ThreeFiles f;
    TestMachine& t = f.t;
    t.printerFault(PrinterFault::offLine, 10 + 5 + 2);  // in B.TXT
    t.type("p");
    t.type("p");
    EXPECT_EQ(textAt(t, 3, 2, 30), "OFF Line!     Continue?  (y/n)");
    t.printerFault(PrinterFault::none);
    t.type("n");
    EXPECT_EQ(t.printed(), startCodes + "a1\r\n\f" + "b1" + endCode);
    EXPECT_FALSE(f.marked("B.TXT"));
    EXPECT_TRUE(f.marked("C.TXT"));
}

// An End code the printer refused is not reported, and its failure is no failure of the next
// job: with no start codes to send, that job's first byte (a CR held back) sends nothing, and
// the printer, ready again, must not be taken for off line.
TEST(PrintJob, ARefusedEndCodeIsNoFailureOfTheNextJob) {
    TestMachine t;
    t.writeFile("A.TXT", "\r\nx\r\n");
    startWith(t, [](SettingsBlock& b) {
        noHeader(b);
        for (int slot = 0; slot < 7; ++slot) b.printerCodeSlot(slot)[0] = 0xFF;
    });
    t.printerFault(PrinterFault::offLine, 5);  // the text and its form feed, not the End code
    t.type("p");
    t.type("p");
    t.press("Enter");
    EXPECT_EQ(t.printed(), "\nx\r\n\f");
    t.printerFault(PrinterFault::none);
    t.type("p");
    t.type("p");
    t.press("Enter");
    EXPECT_NE(textAt(t, 3, 2, 30), "OFF Line!     Continue?  (y/n)");
    EXPECT_EQ(t.printed(), "\nx\r\n\f" + std::string("\nx\r\n\f") + endCode);
}

TEST(PrintJob, TheSecondBuildNeitherTestsNorReports) {
    {
        SCOPED_TRACE("a well printer: the same stream as the main build");
        ThreeFiles f(Build::dosPrinter);
        f.t.type("p");
        f.t.type("p");
        EXPECT_EQ(f.t.printed(), startCodes + "a1\r\n\f" + "b1\r\nb2\r\n\f" + "c1\r\n\f" + endCode);
    }
    {
        SCOPED_TRACE("a printer out of paper in the middle: no dialog, the job runs to its end");
        ThreeFiles f(Build::dosPrinter);
        f.t.printerFault(PrinterFault::paperOut, 10 + 5 + 2);
        f.t.type("p");
        f.t.type("p");
        EXPECT_EQ(f.t.rowText(3).find("Continue?"), std::string::npos);
        EXPECT_EQ(f.t.printed(), startCodes + "a1\r\n\f" + "b1");
        EXPECT_FALSE(f.marked("C.TXT")) << "every file had its turn";
    }
    {
        SCOPED_TRACE("not ready at the start: printed all the same");
        ThreeFiles f(Build::dosPrinter);
        f.t.type("p");
        f.t.type("p");
        EXPECT_EQ(f.t.rowText(11).find("PRINTER NOT READY"), std::string::npos);
    }
}

}  // namespace
}  // namespace qm::test
