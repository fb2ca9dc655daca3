// A print job is one job on the targets that make jobs: one run of a |command, one PDF of
// pdf:, however the job waits for the user in the middle (the Esc dialog, during the second of
// three marked files) and across the start codes of each file. A job that printed nothing of
// its own (the name box cancelled) makes no PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "printertargets/privateCups.h"
#include "machine/bios/keyCodes.h"
#include "machine/devices/printerPort.h"
#include "print/listWithSettings.h"
#include "support/scratchDir.h"

namespace qm::test {
namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> withExtension(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == extension) out.push_back(e.path());
    return out;
}

// Three marked files, P P, and Esc once the printer has taken a byte of B.TXT; then the
// answers. Returns the bytes the printer was given.
uint64_t printThreeWithEsc(TestMachine& t, const std::vector<std::string>& answers) {
    t.writeFile("A.TXT", "a1\r\n");
    t.writeFile("B.TXT", "b1\r\nb2\r\n");
    t.writeFile("C.TXT", "c1\r\n");
    startWith(t, [](SettingsBlock& b) { b.headerOff = 1; });
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
        cursorToName(t, name);
        t.press("space");
    }
    t.type("p");
    t.machine().pushKey(*biosKeyFromChar('p'));
    constexpr uint64_t inB = 10 + 5 + 1;  // the start codes, A.TXT and its form feed, a byte of B
    t.duringPolls([](Machine& m) {
        if (m.printerPort().accepted() < inB) return true;
        m.pushKey(key::esc);
        return false;
    });
    EXPECT_NE(t.rowText(12).find("[Esc] Abort ALL"), std::string::npos) << "the Esc dialog waits";
    for (const std::string& a : answers) t.press(a);
    EXPECT_EQ(t.rowText(12).find("[Esc] Abort ALL"), std::string::npos) << "the job is over";
    return t.machine().printerPort().accepted();
}

const std::vector<std::vector<std::string>> answerSets = {{"Esc"}, {"c"}};

TEST(WholeJobs, ACommandRunsOnceForAJobThatWaitedInADialog) {
    for (const auto& answers : answerSets) {
        SCOPED_TRACE(answers[0]);
        ScratchDir scratch;  // for the command's output
        const fs::path runs = scratch / "runs";
        uint64_t printed = 0;
        {
            TestMachineOptions o;
            o.printerTarget = "|cat >> '" + runs.string() + "'; echo '<end of run>' >> '" + runs.string() + "'";
            TestMachine t(o);
            printed = printThreeWithEsc(t, answers);
        }  // the machine stops: the command is waited for
        const std::string out = slurp(runs);
        const std::string mark = "<end of run>\n";
        EXPECT_EQ(out.size(), printed + mark.size()) << out;
        EXPECT_EQ(out.find(mark), out.size() - mark.size()) << "one run: " << out;
        EXPECT_EQ(out.substr(out.size() - mark.size() - 2, 2), "\x1b@") << "the End code in the same run";
    }
}

// Ctrl-P: the job waits at the confirmation box and the page range (the start codes went out
// before them), and is still one run.
TEST(WholeJobs, ACommandRunsOnceForAPageRange) {
    ScratchDir scratch;
    const fs::path runs = scratch / "runs";
    {
        TestMachineOptions o;
        o.printerTarget = "|cat >> '" + runs.string() + "'; echo '<end of run>' >> '" + runs.string() + "'";
        TestMachine t(o);
        t.writeFile("LONG.TXT", numberedLines(1, 200));
        startWith(t, [](SettingsBlock& b) { b.headerOff = 1; });
        ASSERT_TRUE(cursorToName(t, "LONG.TXT"));
        t.press("Ctrl-P");
        t.press("Enter");  // the confirmation box
        t.type("2");
        t.press("Enter");
        t.type("2");
        t.press("Enter");
    }
    const std::string out = slurp(runs);
    EXPECT_EQ(out.find("<end of run>"), out.size() - 13) << "one run: " << out;
    EXPECT_NE(out.find("61"), std::string::npos) << "page 2 printed";
}

TEST(WholeJobs, APdfForAJobThatWaitedInADialog) {
    for (const auto& answers : answerSets) {
        SCOPED_TRACE(answers[0]);
        const ScratchDir printouts;
        const fs::path& dir = printouts.path();
        TestMachineOptions o;
        o.printerTarget = "pdf:" + dir.string();
        TestMachine t(o);
        const uint64_t printed = printThreeWithEsc(t, answers);
        // The job ended with the job control, not with the machine.
        const std::vector<fs::path> prns = withExtension(dir, ".prn");
        ASSERT_EQ(withExtension(dir, ".pdf").size(), 1u);
        ASSERT_EQ(prns.size(), 1u);
        EXPECT_EQ(slurp(prns[0]).size(), printed) << "the whole job in one";
    }
}

TEST(WholeJobs, AJobCancelledAtTheNameBoxMakesNoPdf) {
    const ScratchDir printouts;
    const fs::path& dir = printouts.path();
    TestMachineOptions o;
    o.printerTarget = "pdf:" + dir.string();
    TestMachine t(o);
    t.writeFile("A.TXT", "a1\r\n");
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "A.TXT"));
    t.type("p");
    t.type("p");
    t.press("Esc");  // the confirmation box: cancelled
    EXPECT_GT(t.machine().printerPort().accepted(), 0u) << "the start and End codes went out";
    t.machine().printerPort().finish(std::chrono::milliseconds(0), [](const std::string&) {});
    EXPECT_TRUE(fs::is_empty(dir)) << "no PDF, no .prn";
}

// The printer's own capture file, under its name or another (a link), is not printed into
// itself: the printer is not ready, and nothing is appended, not even the start codes.
TEST(WholeJobs, TheCaptureFileItselfIsNotPrintedIntoItself) {
    for (Build build : {Build::biosPrinter, Build::dosPrinter}) {
        for (const char* name : {"LOOP.TXT", "LINK.TXT"}) {
            SCOPED_TRACE(std::string(name) +
                         (build == Build::biosPrinter ? ", main build" : ", DOS printer build"));
            ScratchDir scratch;
            TestMachineOptions o;
            o.printerTarget = (scratch / "LOOP.TXT").string();
            const std::string before = "an earlier job\r\n";
            std::ofstream(o.printerTarget) << before;
            TestMachine t(o);
            fs::create_symlink(o.printerTarget, t.root() / "LOOP.TXT");    // the file, by a link
            fs::create_hard_link(o.printerTarget, t.root() / "LINK.TXT");  // and under another name
            startWith(t, {}, build);
            ASSERT_TRUE(cursorToName(t, name));
            t.type("p");
            t.type("p");
            t.press("Enter");  // the confirmation box
            EXPECT_NE(t.rowText(11).find("PRINTER NOT READY or Serial Printer."), std::string::npos)
                << t.screenText();
            t.press("space");
            EXPECT_EQ(t.rowText(11).find("PRINTER NOT READY"), std::string::npos);
            t.machine().printerPort().flush();
            EXPECT_EQ(slurp(o.printerTarget), before);
        }
    }
}

TEST_F(PrivateCups, OneCupsJobForAJobThatWaitedInADialog) {
    for (const auto& answers : answerSets) {
        SCOPED_TRACE(answers[0]);
        const size_t before = capturedJobs(root_).size();
        {
            TestMachineOptions o;
            o.printerTarget = "cups:capture";
            TestMachine t(o);
            printThreeWithEsc(t, answers);
        }  // the machine stops: lp is waited for
        ASSERT_TRUE(within10s([&] { return capturedJobs(root_).size() > before; }));
        EXPECT_EQ(cupsShell("lpstat -W all -o capture | wc -l"), std::to_string(before + 1) + "\n") << "one job";
    }
}

}  // namespace
}  // namespace qm::test
