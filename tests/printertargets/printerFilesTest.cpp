// The files the printer targets write: the capture file of a path target and the virtual
// printer's .prn and .pdf never go through a link another user planted in a folder others
// may write; a PDF being written has no name, so a killed run leaves no part of one; the
// temporaries a killed run left where unnamed files cannot be made go at the next start.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "printertargets/printerTargets.h"
#include "machine/machineFixture.h"
#include "support/plantedLinks.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// clang-format would put each of two adjacent literals on a line of its own: the first ends a hex
// escape.
// clang-format off
const std::string jobStart = "\x1b@\x1b" "CB\x1bN\x06" "a line of text\r\n";
// clang-format on

bool send(PrinterTarget& t, const std::string& bytes) {
    return t.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(PrinterFilesPermission, NoTargetWritesThroughALinkAnotherUserPlanted) {
    if (!runningAsRoot()) GTEST_SKIP() << "planting a link as another user takes root";
    MachineOnDirs dirs;
    dirs.write("private/secret", "root's own");
    ASSERT_EQ(::chmod((dirs.root() / "private/secret").c_str(), 0600), 0);
    fs::create_directories(dirs.root() / "shared");
    fs::create_directories(dirs.root() / "loot");
    const fs::path shared = dirs.root() / "shared";
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    plantAsNobody("../private/secret", shared / "capture.prn");
    plantAsNobody("../loot", shared / "printouts");
    // The names the old hidden part files of this second's and the next seconds' jobs took.
    for (std::time_t t = std::time(nullptr), end = t + 3; t < end; ++t) {
        char stamp[40];
        std::tm local{};
        localtime_r(&t, &local);
        std::strftime(stamp, sizeof stamp, ".job-%Y%m%d-%H%M%S.pdf.part", &local);
        plantAsNobody("../private/secret", shared / stamp);
    }

    auto capture = makePrinterTarget((shared / "capture.prn").string());
    EXPECT_FALSE(send(*capture, "appended through the link"));
    try {
        makePrinterTarget("pdf:" + (shared / "printouts").string());
        ADD_FAILURE() << "a planted link as the printouts' directory is taken";
    } catch (const PrinterTargetRefused& refused) {  // before a job is printed into it
        EXPECT_EQ(refused.reason, "the printouts' directory " + (shared / "printouts").string() +
                                      " cannot be written: Permission denied");
    }
    auto pdf = makePrinterTarget("pdf:" + shared.string());
    ASSERT_TRUE(send(*pdf, jobStart + "\x0c\x1b@"));
    pdf.reset();  // the job ends, its PDF is written

    EXPECT_EQ(dirs.read("private/secret"), "root's own");
    EXPECT_TRUE(fs::is_empty(dirs.root() / "loot"));
    int pdfs = 0;
    for (const std::string& e : entries(shared)) pdfs += e.size() > 4 && e.substr(e.size() - 4) == ".pdf";
    EXPECT_EQ(pdfs, 1) << "the job came out beside the planted links";
}

TEST(PrinterFiles, TheUsersOwnLinkToACaptureFileIsAppendedTo) {
    MachineOnDirs dirs;
    dirs.write("kept/capture.prn", "before|");
    fs::create_directories(dirs.root() / "shared");
    ASSERT_EQ(::chmod((dirs.root() / "shared").c_str(), 01777), 0);
    fs::create_symlink("../kept/capture.prn", dirs.root() / "shared/capture.prn");
    auto target = makePrinterTarget((dirs.root() / "shared/capture.prn").string());
    ASSERT_TRUE(send(*target, "after"));
    EXPECT_EQ(dirs.read("kept/capture.prn"), "before|after");
}

// A run killed in the middle of a job: its .prn holds what was sent, and nothing else is
// there, hidden or not.
TEST(PrinterFiles, AJobKilledMidwayLeavesNoPartOfItsPdf) {
    MachineOnDirs dirs;
    const fs::path out = dirs.root() / "printouts";
    fs::create_directories(out);
    pid_t child = ::fork();
    if (child == 0) {
        auto target = makePrinterTarget("pdf:" + out.string());
        std::string lines;
        for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\r\n";
        if (!send(*target, jobStart + lines)) std::_Exit(1);
        target->flush();  // mid-job: the pages so far are written
        ::raise(SIGKILL);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    std::set<std::string> left = entries(out);
    ASSERT_EQ(left.size(), 1u);
    const std::string prn = *left.begin();
    EXPECT_EQ(prn.substr(prn.size() - 4), ".prn") << prn;
}

// Where the file system has no unnamed files the PDF is written under a hidden temporary name:
// one that a killed run left goes when the next target starts there; the user's own hidden
// files and a temporary that is still being written stay.
TEST(PrinterFiles, TheNextStartRemovesTheTemporariesOfAKilledRun) {
    MachineOnDirs dirs;
    const fs::path out = dirs.root() / "printouts";
    fs::create_directories(out);
    pid_t gone = ::fork();
    if (gone == 0) std::_Exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string left = ".job-20260101-120000.pdf.quillmate-" + std::to_string(gone) + "-0000beef";
    const std::string recent = ".job-20260101-120001.pdf.quillmate-" + std::to_string(gone) + "-0000cafe";
    for (const std::string& n : {left, recent, std::string(".job-notes.pdf")}) std::ofstream(out / n) << "x";
    for (const std::string& n : {left, std::string(".job-notes.pdf")}) {
        struct timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (out / n).c_str(), old, 0), 0);
    }
    auto target = makePrinterTarget("pdf:" + out.string());
    EXPECT_EQ(entries(out), (std::set<std::string>{recent, ".job-notes.pdf"}));
}

}  // namespace
}  // namespace qm::test
