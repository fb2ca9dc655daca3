// The file, |command and character device targets: bytes appended to a file, one run of a
// command per job, a command that never reads or never ends, and one tried again after it failed.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "machine/machineFixture.h"
#include "printertargets/printerTargets.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(PrinterTargets, AFileGetsTheBytesAppended) {
    MachineOnDirs dirs;
    fs::path file = dirs.root() / "capture.prn";
    std::ofstream(file) << "before|";
    auto target = makePrinterTarget(file.string());
    EXPECT_EQ(target->describe(), file.string());
    EXPECT_EQ(target->status(0), lptStatus::ready);
    ASSERT_TRUE(target->write(reinterpret_cast<const uint8_t*>("\x1b@text\f"), 7));
    target->flush();
    EXPECT_EQ(dirs.read("capture.prn"), "before|\x1b@text\f");
    auto unwritable = makePrinterTarget((dirs.root() / "no" / "dir" / "x.prn").string());
    EXPECT_FALSE(unwritable->write(reinterpret_cast<const uint8_t*>("x"), 1));
}

std::string waitForFile(const fs::path& p, size_t size) {
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(p) && fs::file_size(p) >= size) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrinterTargets, ACommandRunsOncePerJob) {
    MachineOnDirs dirs;
    fs::path out = dirs.root() / "jobs";
    std::string command = "|cat >> '" + out.string() + "'; echo end >> '" + out.string() + "'";
    {
        auto target = makePrinterTarget(command);
        EXPECT_EQ(target->describe(), command);
        ASSERT_TRUE(target->write(reinterpret_cast<const uint8_t*>("one "), 4));
        target->flush();  // the program waits in a dialog: the job goes on
        ASSERT_TRUE(target->write(reinterpret_cast<const uint8_t*>("job\n"), 4));
        target->endJob(false, "A.TXT");  // the job's end: the command finishes
        EXPECT_EQ(waitForFile(out, 12), "one job\nend\n");
        ASSERT_TRUE(target->write(reinterpret_cast<const uint8_t*>("two\n"), 4));
    }  // the machine stops: the last job is finished and waited for
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one job\nend\ntwo\nend\n");
}

// A command that never reads: the write gives up after a moment (the printer shows an error
// instead of the screen freezing), and at the end the wait for it is bounded and said, then it
// is stopped, all of it (its shell and what the shell started).
TEST(PrinterTargets, ACommandThatNeverEndsIsOneRunAndIsStoppedAtTheEnd) {
    MachineOnDirs dirs;
    fs::path runs = dirs.root() / "runs";
    const std::string command = "|echo $$ >> '" + runs.string() + "'; exec sleep 1000";
    auto target = makePrinterTarget(command);
    std::string block(256 * 1024, 'p');
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
    EXPECT_FALSE(target->write(bytes, block.size())) << "nobody reads: not taken";
    EXPECT_FALSE(target->status(0) & lptStatus::error) << "the error line shows it";
    target->endJob(false, "");  // the job's end: its pipe is closed, the command goes on
    std::vector<std::string> said;
    target->finish(std::chrono::milliseconds(600), [&](const std::string& line) { said.push_back(line); });
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "waiting up to 1 s for the printer command '" + command + "' to finish");
    EXPECT_NE(said[1].find("did not finish and was told to stop"), std::string::npos) << said[1];
    const std::string pids = dirs.read("runs");
    ASSERT_EQ(std::count(pids.begin(), pids.end(), '\n'), 1) << "one run";
    EXPECT_NE(::kill(std::stoi(pids), 0), 0) << "nothing of it left running";
    ASSERT_EQ(target->failures().size(), 1u);
    // The pipe's size (64 KiB on most hosts) is what it never read.
    EXPECT_EQ(target->failures()[0].rfind("the printer command '" + command +
                                              "' failed: it did not finish and was "
                                              "told to stop; it ended without reading ",
                                          0),
              0u)
        << target->failures()[0];
}

TEST(PrinterTargets, ACommandThatStopsReadingFailsTheWriteWithoutKillingUs) {
    auto target = makePrinterTarget("|exit 0");
    std::string big(1 << 20, 'x');
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
        ok = target->write(reinterpret_cast<const uint8_t*>(big.data()), big.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(ok) << "nobody reads: not taken";
    EXPECT_FALSE(target->status(0) & lptStatus::error) << "the error line shows it";
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << "no SIGPIPE left behind";
    target->flush();
}

TEST(PrinterTargets, AFailedCommandIsTriedAgainAfterAPause) {
    MachineOnDirs dirs;
    fs::path out = dirs.root() / "out", flag = dirs.root() / "flag";
    // The first run reads nothing; later runs take the bytes.
    auto target = makePrinterTarget("|if [ -e '" + flag.string() + "' ]; then cat > '" + out.string() +
                                    "'; else touch '" + flag.string() + "'; fi");
    std::string block(256 * 1024, 'p');
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
    EXPECT_FALSE(target->write(bytes, block.size()));
    EXPECT_FALSE(target->write(bytes, block.size())) << "held back for a moment";
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_TRUE(target->write(bytes, block.size()));
    EXPECT_EQ(target->status(0), lptStatus::ready);
    target->flush();
    EXPECT_EQ(waitForFile(out, block.size()).size(), block.size()) << "the new run got the whole block";
}

TEST(PrinterTargets, ACharacterDeviceWithoutTheLpDriverIsAlwaysReady) {
    auto target = makePrinterTarget("/dev/null");
    EXPECT_EQ(target->describe(), "/dev/null");
    EXPECT_EQ(target->status(0), lptStatus::ready);
    EXPECT_TRUE(target->write(reinterpret_cast<const uint8_t*>("x"), 1));
}

}  // namespace
}  // namespace qm::test
