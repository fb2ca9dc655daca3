// The cups printer target against a real CUPS scheduler: a private cupsd with its own
// configuration, socket and spool in a temporary folder, and a queue whose backend writes each
// job into a file. Without a scheduler the target says so and keeps the job's bytes.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dotmatrix/commandOutput.h"
#include "printertargets/printerTargets.h"
#include "printertargets/privateCups.h"
#include "support/scratchDir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// clang-format would put each of two adjacent literals on a line of its own: the first ends a hex
// escape.
// clang-format off
const std::string job = "\x1b@\x1b" "CB\x1bN\x06" + [] {
    std::string s;
    for (int i = 1; i <= 70; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}() + "\x0c\x1b@";
// clang-format on

const auto* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
void quiet(const std::string&) {}

// The job arrives whole, once, named for what was printed, with the copies and options given,
// however often the program paused in it.
TEST_F(PrivateCups, AJobArrivesInTheQueueAsAPdf) {
    auto target = makePrinterTarget("cups:capture,copies=2,option=quillmate-probe=yes",
                                    (root_ / "spooled").string());
    const size_t half = job.size() / 2;
    ASSERT_TRUE(target->write(bytes(job), half));
    target->flush();  // a dialog waits in the middle of the job: nothing is handed over
    ASSERT_TRUE(target->write(bytes(job) + half, job.size() - half));
    target->flush();
    target->endJob(false, "REPORT.TXT and 2 more");           // the job's end: rendered and handed to lp
    target->finish(std::chrono::milliseconds(10000), quiet);  // lp is waited for
    EXPECT_EQ(target->describe(), "CUPS queue capture (1 job)");
    EXPECT_TRUE(target->failures().empty()) << target->failures()[0];
    std::vector<fs::path> arrived;
    ASSERT_TRUE(within10s([&] {
        arrived.clear();
        for (const auto& e : fs::directory_iterator(root_ / "out"))
            if (e.path().filename().string().rfind("job-", 0) == 0 && e.path().extension() != ".tmp")
                arrived.push_back(e.path());
        return !arrived.empty();
    })) << cupsShell("cat '" + root_.string() + "/log/error_log'");
    ASSERT_EQ(arrived.size(), 1u) << "one job";
    std::string info = cupsShell("pdfinfo '" + arrived[0].string() + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    const std::string id = arrived[0].filename().string().substr(4);
    std::ifstream argsFile(root_ / "out" / ("args-" + id));
    const std::string args(std::istreambuf_iterator<char>(argsFile), {});
    EXPECT_EQ(args.substr(0, args.find('|', args.find('|') + 1)), "REPORT.TXT and 2 more|2") << args;
    EXPECT_NE(args.find("quillmate-probe=yes"), std::string::npos) << args;
    EXPECT_TRUE(fs::is_empty(root_ / "spooled")) << "nothing kept once CUPS has the job";
}

// A job that printed nothing (the name box cancelled) goes nowhere.
TEST_F(PrivateCups, ABlankJobIsNoJob) {
    auto target = makePrinterTarget("cups:capture", (root_ / "spooled").string());
    // As above: adjacent literals after a hex escape.
    // clang-format off
    const std::string codes = "\x1b@\x1b" "CB\x1bN\x06\x1b@";
    // clang-format on
    ASSERT_TRUE(target->write(bytes(codes), codes.size()));
    target->endJob(true, "");
    target->finish(std::chrono::milliseconds(10000), quiet);
    EXPECT_EQ(target->describe(), "");
    EXPECT_TRUE(target->failures().empty());
    EXPECT_TRUE(fs::is_empty(root_ / "spooled"));
    EXPECT_EQ(cupsShell("lpstat -W all -o capture"), "");
}

TEST_F(PrivateCups, AQueueThatDoesNotExistIsRefusedAtStart) {
    try {
        makePrinterTarget("cups:nosuch", (root_ / "spooled").string());
        ADD_FAILURE() << "taken";
    } catch (const PrinterTargetRefused& refused) {
        EXPECT_NE(refused.reason.find("nosuch"), std::string::npos) << refused.reason;
        EXPECT_EQ(refused.reason.find('\n'), std::string::npos) << "one line";
    }
}

TEST(CupsTarget, WithoutASchedulerItIsRefusedAtStart) {
    ::setenv("CUPS_SERVER", "/nonexistent/no-such.sock", 1);
    for (const char* target : {"cups", "cups:somequeue"}) {
        try {
            makePrinterTarget(target, "/tmp");
            ADD_FAILURE() << target << " taken";
        } catch (const PrinterTargetRefused& refused) {
            EXPECT_EQ(refused.reason, "cups: the CUPS scheduler is not running (scheduler is not running)");
            EXPECT_EQ(refused.reason.find('\n'), std::string::npos) << "one line";
        }
    }
    ::unsetenv("CUPS_SERVER");
}

// CUPS clients of the test's own on PATH: an lpstat that knows the queue, an lpoptions that
// names its paper, and an lp as the test writes it.
class FakeCups : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "spooled");
        tool("lpstat", "[ \"$1\" = -r ] && echo 'scheduler is running' || echo 'printer q is idle.'");
        tool("lpoptions", "echo 'copies=1 media=iso_a4_210x297mm'");
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", ((root_ / "bin").string() + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }
    void tool(const std::string& name, const std::string& body) {
        writeMode(root_ / "bin" / name, "#!/bin/sh\n" + body + "\n", fs::perms::owner_all);
    }
    std::vector<fs::path> kept(const std::string& extension) {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(root_ / "spooled"))
            if (e.path().extension() == extension) out.push_back(e.path());
        return out;
    }
    ScratchDir scratch_{"qmfakecups"};
    const fs::path root_ = scratch_.path();
    std::string oldPath_;
};

// An lp that never returns: the job's end does not wait for it; the end of the run waits a
// bounded time, says so, stops lp and keeps the job's bytes.
TEST_F(FakeCups, AnLpThatNeverReturnsBlocksNothing) {
    tool("lp", "echo $$ > '" + (root_ / "lp.pid").string() + "'; exec sleep 1000");
    auto target = makePrinterTarget("cups:q", (root_ / "spooled").string());
    ASSERT_TRUE(target->write(bytes(job), job.size()));
    target->endJob(false, "REPORT.TXT");
    EXPECT_EQ(target->status(0), lptStatus::ready) << "the program goes on";
    std::vector<std::string> said;
    target->finish(std::chrono::milliseconds(300), [&](const std::string& line) { said.push_back(line); });
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "waiting up to 1 s for lp to hand 1 job to CUPS queue q");
    ASSERT_EQ(target->failures().size(), 1u);
    const std::vector<fs::path> prns = kept(".prn");
    ASSERT_EQ(prns.size(), 1u);
    EXPECT_EQ(target->failures()[0],
              "CUPS queue q did not take the job REPORT.TXT (lp had not finished when the "
              "program ended, and was stopped); its bytes are kept in " +
                  prns[0].string());
    std::ifstream in(prns[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), job);
    EXPECT_TRUE(kept(".pdf").empty());
    std::ifstream pidFile(root_ / "lp.pid");
    int pid = 0;
    ASSERT_TRUE(pidFile >> pid);
    EXPECT_NE(::kill(pid, 0), 0) << "no lp left running";
}

// The queue's default paper, from its options or else its PPD.
TEST_F(FakeCups, TheQueuesPaper) {
    struct Case {
        const char* lpoptions;
        PrinterPaper paper;
    } cases[] = {
        {"echo 'copies=1 media=iso_a4_210x297mm sides=one-sided'", PrinterPaper::a4},
        {"echo 'copies=1 media=na_letter_8.5x11in'", PrinterPaper::letter},
        {"echo 'copies=1 PageSize=A4'", PrinterPaper::a4},
        {"[ \"$3\" = -l ] && echo 'PageSize/Media Size: Letter *A4 Legal' || echo 'copies=1'", PrinterPaper::a4},
        {"[ \"$3\" = -l ] && echo 'PageSize/Media Size: *Letter A4' || echo 'copies=1'", PrinterPaper::letter},
        {"exit 1", PrinterPaper::letter},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lpoptions);
        tool("lpoptions", k.lpoptions);
        EXPECT_EQ(cupsQueuePaper("q"), k.paper);
    }
}

// lp refuses: said with its own words, the bytes kept. The paper comes from the queue.
TEST_F(FakeCups, AJobLpRefusesIsKeptAndSaid) {
    tool("lp", "echo 'lp: Unable to print: the printer is on fire' >&2; exit 1");
    auto target = makePrinterTarget("cups:q,title=My letter", (root_ / "spooled").string());
    ASSERT_TRUE(target->write(bytes(job), job.size()));
    target->endJob(false, "REPORT.TXT");
    target->finish(std::chrono::milliseconds(5000), quiet);
    EXPECT_EQ(target->describe(), "");
    ASSERT_EQ(target->failures().size(), 1u);
    EXPECT_EQ(target->failures()[0].rfind("CUPS queue q did not take the job REPORT.TXT (lp: Unable to print: the "
                                          "printer is on fire); its bytes are kept in ",
                                          0),
              0u)
        << target->failures()[0];
    EXPECT_EQ(kept(".prn").size(), 1u);
}

}  // namespace
}  // namespace qm::test
