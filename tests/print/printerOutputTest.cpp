// The printer output: start and end codes from the code slots, decimal numbers, suppression,
// the readiness test of the main build, its not-ready box, and printer faults in the middle of
// a pass: the main build's error dialog with its restart page, the DOS printer build's silence.
#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"
#include "print/printRun.h"
#include "print/printerOutput.h"

namespace qm::test {
namespace {

// The bytes `body` sends, on each build.
std::string sentBy(Build b, const std::function<void(Program&)>& body) {
    TestMachine t;
    runOnProgram(t, b, body);
    EXPECT_TRUE(t.ended());
    return t.printed();
}

TEST(PrinterCodes, StartCodesFollowImitationAndPitch) {
    struct Case {
        uint8_t imitate, pica, nlq, compress;
        const char* expected;
    };
    // clang-format would put each of two adjacent literals on a line of its own: these end
    // hex escapes inside one row's bytes.
    // clang-format off
    const Case cases[] = {
        {0, 1, 0, 0, "\x1b@\x1b" "CB\x1bN\x06\x1bP"},
        {1, 1, 0, 0, "\x1b@\x1b" "CB\x1bO\x1bP"},
        {0, 0, 1, 0, "\x1b@\x1b" "CB\x1bN\x06\x1bn"},
        {1, 0, 1, 0, "\x1b@\x1b" "CB\x1bO\x1bn"},
        {0, 0, 0, 1, "\x1b@\x1b" "CB\x1bN\x06\x1b\x0f"},
        {1, 0, 0, 1, "\x1b@\x1b" "CB\x1bO\x1b\x0f"},
        {0, 0, 0, 0, "\x1b@\x1b" "CB\x1bN\x06"},           // no pitch set: no pitch code
        {1, 0, 0, 0, "\x1b@\x1b" "CB\x1bO"},
        {0, 1, 1, 1, "\x1b@\x1b" "CB\x1bN\x06\x1b\x0f\x1bP\x1bn"},  // a damaged block: all, in slot order 5, 4, 6
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Build b : bothBuilds) {
            SCOPED_TRACE(testing::Message()
                         << buildName(b) << " imitate " << int(c.imitate) << " pica " << int(c.pica) << " nlq "
                         << int(c.nlq) << " compress " << int(c.compress));
            EXPECT_EQ(sentBy(b,
                             [&](Program& p) {
                                 p.settings.imitateSkip = c.imitate;
                                 p.settings.picaOn = c.pica;
                                 p.settings.nlqOn = c.nlq;
                                 p.settings.compressOn = c.compress;
                                 sendStartCodes(p);
                             }),
                      c.expected);
        }
    }
}

TEST(PrinterCodes, SlotsStopAtNineCodesOrTheFirstFFh) {
    struct Case {
        const char* what;
        std::vector<uint8_t> slot;
        std::string expected;
    };
    const Case cases[] = {
        {"nine codes and no FFh: nine sent",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         "\x01\x02\x03\x04\x05\x06\x07\x08\x09"},
        {"deselected", {0xFF, 1, 2}, ""},
        {"up to the FFh", {27, 64, 0xFF, 27}, "\x1b@"},
        {"zero bytes are codes like any other", {0, 0, 0xFF}, std::string(2, '\0')},
    };
    for (const Case& c : cases) {
        for (Build b : bothBuilds) {
            SCOPED_TRACE(std::string(c.what) + " / " + buildName(b));
            EXPECT_EQ(sentBy(b,
                             [&](Program& p) {
                                 uint8_t* slot = p.settings.printerCodeSlot(codeSlot::end);
                                 for (size_t i = 0; i < c.slot.size(); ++i) slot[i] = c.slot[i];
                                 sendEndCode(p);
                             }),
                      c.expected);
        }
    }
}

TEST(PrinterCodes, SlotsReachThePrinterWhileOutputIsSuppressed) {
    for (Build b : bothBuilds) {
        SCOPED_TRACE(buildName(b));
        uint8_t after = 0;
        EXPECT_EQ(sentBy(b,
                         [&](Program& p) {
                             p.print.suppressOutput = 1;
                             sendPrinterByte(p, 'x');
                             sendEndCode(p);
                             sendFormFeed(p);
                             after = p.print.suppressOutput;
                         }),
                  "\x1b@");
        EXPECT_EQ(after, 1) << "suppression given back";
    }
}

TEST(PrinterNumbers, FixedDigitsLeadingZerosBlank) {
    struct Case {
        uint16_t value;
        uint8_t digits;
        bool keep;
        const char* expected;
    };
    const Case cases[] = {
        {7, 5, false, "    7"},     {5, 2, true, "05"},       {0, 5, false, "     "},     {0, 2, true, "00"},
        {65535, 5, false, "65535"}, {1991, 4, false, "1991"}, {305, 4, false, " 305"},    {12, 2, false, "12"},
        {9, 1, false, "9"},         {0, 1, false, " "},       {10000, 5, false, "10000"}, {40, 2, false, "40"},
    };
    for (const Case& c : cases) {
        for (Build b : bothBuilds) {
            SCOPED_TRACE(testing::Message() << buildName(b) << " " << c.value << "/" << int(c.digits));
            EXPECT_EQ(sentBy(b,
                             [&](Program& p) {
                                 // Callers use it only on printed pages, and it does not look.
                                 p.print.suppressOutput = 1;
                                 sendPrinterNumber(p, c.value, c.digits, c.keep);
                             }),
                      c.expected);
        }
    }
}

// A ready printer answers 90h (not busy, selected): that is no error.
TEST(PrinterOutput, AReadyPrinterReportsNoError) {
    TestMachine t;
    PrinterError error = PrinterError::offLine;
    runOnProgram(t, Build::biosPrinter, [&](Program& p) {
        sendPrinterByte(p, 'a');
        error = p.print.printerError;
    });
    EXPECT_EQ(error, PrinterError::none);
    EXPECT_EQ(t.printed(), "a");
}

TEST(PrinterReadiness, TestOfTheParallelPort) {
    struct Case {
        const char* what;
        bool printer;
        PrinterFault fault;
        uint8_t result;
        uint8_t paperOut;
    };
    const Case cases[] = {
        {"ready", true, PrinterFault::none, 0, 0},
        {"paper out", true, PrinterFault::paperOut, 2, 1},
        {"off line", true, PrinterFault::offLine, 1, 0},
        {"not ready", true, PrinterFault::notReady, 1, 0},
        {"no first parallel port", false, PrinterFault::none, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachineOptions o;
        o.printer = c.printer;
        TestMachine t(o);
        t.printerFault(c.fault);
        uint8_t result = 9, kept = 9, paperOut = 9;
        runOnProgram(t, Build::biosPrinter, [&](Program& p) {
            p.cmd.paperOutAtLastTest = 1 - c.paperOut;  // the test sets it either way
            result = testPrinterReady(p);
            kept = p.print.printerNotReady;
            paperOut = p.cmd.paperOutAtLastTest;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(kept, c.result);
        EXPECT_EQ(paperOut, c.paperOut);
        EXPECT_EQ(t.printed(), "") << "the test sends nothing";
    }
}

TEST(PrinterReadiness, NotReadyBoxWaitsForAKey) {
    TestMachine t;
    runOnProgram(t, Build::biosPrinter, [](Program& p) { showNotReadyBox(p); });
    ASSERT_FALSE(t.ended());
    EXPECT_EQ(t.rowText(11).substr(20, 41), " PRINTER NOT READY or Serial Printer.    ");
    const uint8_t cursor = defaultSettings().cursorColour;
    EXPECT_EQ(t.attrAt(10, 20), cursor);
    EXPECT_EQ(t.attrAt(12, 60), cursor);
    EXPECT_EQ(t.attrAt(11, 21), cursor);
    EXPECT_NE(t.attrAt(12, 61), cursor);
    t.press("Enter");
    EXPECT_TRUE(t.ended());
    EXPECT_NE(t.attrAt(11, 21), cursor) << "the screen is restored";
}

// ---- faults in the middle of a pass ----

const std::string tenLines = numberedLines(1, 10);

// A pass over ten lines with a printer that fails after two of them (12 bytes).
void startFailingPass(TestMachine& t, Build b, PrinterFault fault, PassOutcome& out) {
    t.writeFile("TEXT.TXT", tenLines);
    t.printerFault(fault, 12);
    PassSetup s;
    s.build = b;
    startPass(t, s, out);
}

TEST(PrinterFaults, PaperOutMidFileAnsweredNo) {
    for (const char* answer : {"n", "N", "Esc"}) {
        SCOPED_TRACE(answer);
        TestMachine t;
        PassOutcome out;
        uint64_t beeps = t.beeps();
        startFailingPass(t, Build::biosPrinter, PrinterFault::paperOut, out);
        ASSERT_FALSE(t.ended()) << "the dialog asks";
        EXPECT_EQ(t.rowText(3).substr(0, 33), "\xba Out of Paper! Continue?  (y/n) ");
        EXPECT_EQ(t.charAt(1, 0), 0xC9);
        EXPECT_EQ(t.charAt(5, 79), 0xBC);
        EXPECT_EQ(t.attrAt(3, 2), defaultSettings().cursorColour);
        EXPECT_EQ(t.beeps(), beeps + 1);
        t.press("x");
        EXPECT_FALSE(t.ended()) << "other keys are ignored";
        t.press(answer);
        ASSERT_TRUE(t.ended());
        EXPECT_EQ(out.result, PassResult::printerDeclined);
        EXPECT_EQ(t.printed(), tenLines.substr(0, 12));
        EXPECT_EQ(t.rowText(2).substr(20, 15), " PAGE # : 00001") << "rows 1 to 5 restored";
    }
}

// Wherever the printer fails, inside a run of plain bytes, at its wrap or at a line end, the
// pass stops right after the byte that failed.
TEST(PrinterFaults, APassStopsAtTheByteThatFailed) {
    const std::string text = std::string(100, 'w') + "\r\nab\tc\r\n";
    for (uint64_t after = 1; after <= text.size(); ++after) {
        SCOPED_TRACE(after);
        TestMachine t;
        t.writeFile("TEXT.TXT", text);
        t.printerFault(PrinterFault::paperOut, after);
        PassOutcome out;
        startPass(t, PassSetup{}, out);
        ASSERT_FALSE(t.ended()) << "the dialog asks";
        t.press("n");
        ASSERT_TRUE(t.ended());
        EXPECT_EQ(out.result, PassResult::printerDeclined);
        EXPECT_EQ(t.printed(), text.substr(0, after));
    }
}

TEST(PrinterFaults, OffLineAnsweredYesAsksForTheRestartPage) {
    struct Case {
        const char* what;
        std::vector<std::string> typed;
        uint16_t startPage;
        uint8_t suppress;
        int beeps;
    };
    const Case cases[] = {
        {"page 3", {"3", "Enter"}, 3, 1, 0},
        {"empty: page 1", {"Enter"}, 1, 0, 0},
        {"Esc with nothing typed: page 1", {"Esc"}, 1, 0, 0},
        {"page 1 typed", {"1", "Enter"}, 1, 0, 0},
        {"a letter is refused, then page 12", {"x", "Enter", "1", "2", "Enter"}, 12, 1, 1},
        {"Esc after typing is refused, then page 2", {"5", "Esc", "2", "Enter"}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine t;
        PassOutcome out;
        startFailingPass(t, Build::biosPrinter, PrinterFault::offLine, out);
        ASSERT_FALSE(t.ended());
        EXPECT_EQ(t.rowText(3).substr(2, 30), "OFF Line!     Continue?  (y/n)");
        t.press("y");
        EXPECT_EQ(t.rowText(3).substr(0, 26), "\xbaPage number to start at: ");
        uint64_t beeps = t.beeps();
        for (const std::string& key : c.typed) t.press(key);
        EXPECT_EQ(t.beeps(), beeps + uint64_t(c.beeps));
        EXPECT_EQ(t.rowText(3).substr(1, 74),
                  "Make sure printer is ready! Set printer paper to top of page & press a key");
        ASSERT_FALSE(t.ended());
        t.printerFault(PrinterFault::none);
        t.press("space");
        ASSERT_TRUE(t.ended());
        EXPECT_EQ(out.result, PassResult::reprint);
        EXPECT_EQ(out.startPage, c.startPage);
        EXPECT_EQ(out.suppressOutput, c.suppress);
        EXPECT_EQ(t.printed(), tenLines.substr(0, 12));
    }
}

// A No answered in an earlier job leaves printerError at declined. A pass whose first bytes
// send nothing (a CR at column 0, a dropped control character) must not take that for a
// failed byte of its own and ask again on a ready printer.
TEST(PrinterFaults, AnEarlierNoIsNoFailureOfTheNextPass) {
    TestMachine t;
    PassSetup s;
    s.more = [](Program& p) { p.print.printerError = PrinterError::declined; };
    PassOutcome out;
    EXPECT_EQ(printPass(t, std::string("\r\n\x1bx\r\n"), s, &out), "\nx\r\n\f");
    EXPECT_EQ(out.result, PassResult::endOfFile);
}

// The DOS printer build learns nothing of the printer: the pass runs to its end and the
// bytes the printer refused are lost.
TEST(PrinterFaults, TheDosPrinterBuildNeverReports) {
    for (PrinterFault fault : {PrinterFault::paperOut, PrinterFault::offLine}) {
        TestMachine t;
        PassOutcome out;
        startFailingPass(t, Build::dosPrinter, fault, out);
        ASSERT_TRUE(t.ended()) << "no dialog";
        EXPECT_EQ(out.result, PassResult::endOfFile);
        EXPECT_EQ(t.printed(), tenLines.substr(0, 12));
    }
}

}  // namespace
}  // namespace qm::test
