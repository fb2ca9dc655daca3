// Printing when things go wrong: a redirect onto a drive that fills, the file to redirect or
// preview gone or unreadable by the time the job opens it, and printer targets that
// fail part-way through a long job (a command that ends at once or part-way, a FIFO nobody
// reads, paper out or off line and a restart). Every failure shows its message, the input stays as it was and the
// program goes on (Esc still opens the quit dialog).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "faults/faultRun.h"
#include "machine/bios/keyCodes.h"
#include "machine/devices/printerPort.h"
#include "print/listWithSettings.h"
#include "support/scratchDir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The list takes keys again: Esc opens the quit dialog, N closes it.
void expectListUsable(TestMachine& t) {
    ASSERT_FALSE(t.ended());
    t.press("Esc");
    EXPECT_NE(t.screenText().find("Quit Quillmate?"), std::string::npos) << t.screenText();
    t.press("n");
    EXPECT_EQ(t.screenText().find("Quit Quillmate?"), std::string::npos);
}

std::string textLines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "line " + std::to_string(i) + " of the text\r\n";
    return s;
}

// D: is a disk of 30,000 bytes and the output is three times that: the disk-full box, no
// part of the output left on D:, nothing beside it, the input as it was.
TEST(PrintFaults, ARedirectOntoADiskThatFills) {
    TestMachineOptions o;
    o.drives = {'C', 'D'};
    o.capacities = {{'D', 30000}};
    TestMachine t(o);
    const std::string input = textLines(4000);
    ASSERT_GT(input.size(), 90000u);
    t.writeFile("IN.TXT", input);
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "IN.TXT"));
    redirectTo(t, "D:OUT.TXT");
    EXPECT_EQ(textAt(t, 9, 26, 30), " DISK FULL! Save not complete.");
    t.press("space");
    EXPECT_FALSE(redirectDialogOpen(t));
    EXPECT_FALSE(t.fileExists("OUT.TXT", 'D'));
    EXPECT_TRUE(fs::is_empty(t.root('D')));
    EXPECT_EQ(t.readFile("IN.TXT"), input);
    expectListUsable(t);
}

// The input passes the existence test when the job starts and is gone or unreadable when the
// copy loop opens it (taken away before R, or while the name dialog waits): "File not found!"
// on row 24, the output created and left empty, the input (where it is still there) as it was.
TEST(PrintFaults, ARedirectWhoseInputIsRemovedOrLosesItsReadPermission) {
    struct Case {
        const char* what;
        bool permission, beforeTheJob;
    } cases[] = {
        {"removed while the name dialog waits", false, false},
        {"read permission taken away before the job", true, true},
        {"read permission taken away while the name dialog waits", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.permission && geteuid() == 0) continue;  // root reads every file
        TestMachine t;
        const std::string input = textLines(100);
        t.writeFile("IN.TXT", input);
        startWith(t);
        ASSERT_TRUE(cursorToName(t, "IN.TXT"));
        fs::path in = t.root() / "IN.TXT";
        auto takeAway = [&] {
            if (k.permission) fs::permissions(in, fs::perms::none);
            else fs::remove(in);
        };
        if (k.beforeTheJob) takeAway();
        t.type("r");
        t.type("r");
        ASSERT_TRUE(redirectDialogOpen(t));
        if (!k.beforeTheJob) takeAway();
        t.type("OUT.TXT");
        t.press("Enter");
        EXPECT_EQ(textAt(t, 24, 0, 28), "File not found!  Press a key");
        EXPECT_EQ(t.attrAt(24, 0), 0x40);
        t.press("space");
        EXPECT_FALSE(redirectDialogOpen(t));
        ASSERT_TRUE(t.fileExists("OUT.TXT"));
        EXPECT_EQ(t.readFile("OUT.TXT"), "");
        if (k.permission) {
            fs::permissions(in, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(t.readFile("IN.TXT"), input);
        }
        expectListUsable(t);
    }
}

// The preview of a file that cannot be opened counts one page in each mode, as for a file
// that vanished, and a key closes it.
TEST(PrintFaults, APreviewOfAFileThatLostItsReadPermission) {
    QM_SKIP_AS_ROOT();
    TestMachine t;
    t.writeFile("SHUT.TXT", textLines(500));
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "SHUT.TXT"));
    fs::permissions(t.root() / "SHUT.TXT", fs::perms::none);
    t.press("Alt-P");
    ASSERT_NE(t.screenText().find("In print mode"), std::string::npos) << t.screenText();
    // Each mode's count on its row, right-aligned before " page(s).".
    for (int mode = 1; mode <= 3; ++mode) {
        EXPECT_EQ(textAt(t, 17 + mode, 45, 5), "    1");
        EXPECT_EQ(textAt(t, 17 + mode, 50, 9), " page(s).");
    }
    t.press("space");
    EXPECT_EQ(t.screenText().find("In print mode"), std::string::npos);
    expectListUsable(t);
}

// Real printer targets that fail while a job of the file under the cursor runs: a command that
// stops reading with most of a long file still to come, and a FIFO. The main build shows the
// printer error dialog and N ends the job; a FIFO nobody reads is off line from the
// start, so the job's readiness test finds it not ready and sends nothing. The DOS printer
// build neither tests nor reports and runs to the end. None hangs, and the list takes keys
// afterwards.
TEST(PrintFaults, PrinterTargetsThatFail) {
    ScratchDir scratch;  // for the FIFO
    const fs::path fifo = scratch / "nobody.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string target;
        bool offLineFromTheStart;
    } cases[] = {
        {"a command that ends at once", "|true", false},
        {"a command that ends part-way", "|head -c 1000 >/dev/null", false},
        {"a FIFO nobody reads", fifo.string(), true},
    };
    // Far more than a pipe holds, so that a command that stopped reading is found out.
    const std::string text = textLines(30000);
    for (const Case& k : cases) {
        for (Build b : bothBuilds) {
            SCOPED_TRACE(std::string(k.what) + ", " + buildName(b));
            TestMachineOptions o;
            o.printerTarget = k.target;
            TestMachine t(o);
            t.writeFile("TEXT.TXT", text);
            startWith(t, {}, b);
            ASSERT_TRUE(cursorToName(t, "TEXT.TXT"));
            t.type("p");
            t.type("p");
            if (b == Build::biosPrinter && k.offLineFromTheStart) {
                EXPECT_EQ(textAt(t, 11, 21, 36), "PRINTER NOT READY or Serial Printer.");
                t.press("space");
                EXPECT_NE(textAt(t, 11, 21, 36), "PRINTER NOT READY or Serial Printer.");
            } else {
                t.press("Enter");  // the confirmation box
                if (b == Build::biosPrinter) {
                    std::string asked = t.rowText(3).substr(2, 30);
                    EXPECT_TRUE(asked == "OFF Line!     Continue?  (y/n)" ||
                                asked == "Out of Paper! Continue?  (y/n)")
                        << t.screenText();
                    t.press("n");
                    EXPECT_NE(t.rowText(3).substr(2, 30), asked);
                }
            }
            EXPECT_EQ(t.screenText().find("Printing.."), std::string::npos) << "the job ended";
            EXPECT_EQ(t.readFile("TEXT.TXT"), text);
            expectListUsable(t);
        }
    }
}

// A FIFO that is read gets the whole job, as a file would.
TEST(PrintFaults, AFifoThatIsReadGetsTheWholeJob) {
    ScratchDir scratch;
    const fs::path fifo = scratch / "read.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string text = textLines(300);  // well inside what the pipe holds
    {
        TestMachineOptions o;
        o.printerTarget = fifo.string();
        TestMachine t(o);
        t.writeFile("TEXT.TXT", text);
        startWith(t, [](SettingsBlock& b) { b.headerOff = 1; });
        ASSERT_TRUE(cursorToName(t, "TEXT.TXT"));
        t.type("p");
        t.type("p");
        t.press("Enter");  // the confirmation box
        EXPECT_EQ(t.screenText().find("Continue?"), std::string::npos);
    }
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
    ::close(reader);
    // clang-format would put each of two adjacent literals on a line of its own: the first ends a
    // hex escape.
    // clang-format off
    EXPECT_TRUE(got == "\x1b@\x1b" "CB\x1bN\x06\x1bP" + text + "\f\x1b@")
        << got.size() << " bytes";
    // clang-format on
}

// Paper out or off line part-way through a long job, answered Y with a restart page: the job
// goes on from that page, and Esc still stops it (its dialog, then Esc again ends the job with
// a form feed and the End code).
TEST(PrintFaults, AfterAPrinterFaultAndARestartEscStillStopsTheJob) {
    // As above: adjacent literals after a hex escape.
    // clang-format off
    const std::string startCodes = "\x1b@\x1b" "CB\x1bN\x06\x1bP";
    // clang-format on
    const std::string endCode = "\x1b@";
    const std::string text = numberedLines(1, 3000);
    for (PrinterFault fault : {PrinterFault::paperOut, PrinterFault::offLine}) {
        SCOPED_TRACE(fault == PrinterFault::paperOut ? "paper out" : "off line");
        TestMachine t;
        t.writeFile("LONG.TXT", text);
        startWith(t, [](SettingsBlock& b) { b.headerOff = 1; });
        ASSERT_TRUE(cursorToName(t, "LONG.TXT"));
        t.printerFault(fault, startCodes.size() + 70 * 6);  // on page 2
        t.type("p");
        t.type("p");
        t.press("Enter");  // the confirmation box
        EXPECT_EQ(t.rowText(3).substr(2, 30), fault == PrinterFault::paperOut ? "Out of Paper! Continue?  (y/n)"
                                                                              : "OFF Line!     Continue?  (y/n)");
        t.printerFault(PrinterFault::none);
        t.type("y");
        t.type("3");
        t.press("Enter");
        // "Make sure printer is ready!" takes its key; Esc comes once page 5 is printing.
        const uint64_t escAt = 2 * startCodes.size() + 70 * 6 + 2 * 60 * 6 + 10;
        t.machine().pushKey(*biosKeyFromChar(' '));
        t.duringPolls([escAt](Machine& m) {
            if (m.printerPort().accepted() < escAt) return true;
            m.pushKey(key::esc);
            return false;
        });
        ASSERT_NE(t.rowText(12).find("[Esc] Abort ALL"), std::string::npos) << t.screenText();
        t.press("Esc");
        EXPECT_EQ(t.rowText(12).find("[Esc] Abort ALL"), std::string::npos);
        EXPECT_EQ(t.screenText().find("Printing.."), std::string::npos) << "the job ended";
        std::string printed = t.printed();
        const std::string resumed = startCodes + numberedLines(1, 70) + startCodes;
        ASSERT_GT(printed.size(), resumed.size());
        EXPECT_EQ(printed.substr(0, resumed.size()), resumed);
        EXPECT_EQ(printed.substr(resumed.size(), 6), numberedLines(121, 121)) << "the restart from page 3";
        EXPECT_LT(printed.size(), resumed.size() + text.size() / 2) << "stopped early";
        EXPECT_EQ(printed.substr(printed.size() - 3), "\f" + endCode);
        expectListUsable(t);
    }
}

}  // namespace
}  // namespace qm::test
