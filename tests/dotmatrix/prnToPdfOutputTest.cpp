// quillmate-prn2pdf's output: never the input under any of its names, written beside its name
// and renamed when whole, so that a failure (a file-size limit, a full disk) leaves the old
// output as it was and nothing beside it; a planted link as the output is refused.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "dotmatrix/prnToPdf.h"
#include "support/plantedLinks.h"
#include "support/scratchDir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Each test starts with its own directory holding job.prn, and job_ keeps the same bytes in
// memory, so a test can prove the input was not touched. Comparing entries() with an exact set
// catches a leftover file under whatever name it has.
class PrnToPdfOutput : public ::testing::Test {
protected:
    void SetUp() override {
        job_ = "\x1b@";
        for (int i = 0; i < 400; ++i) job_ += "a line of the job, number " + std::to_string(i) + "\r\n";
        write("job.prn", job_);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names of the top level only, without what subdirectories hold; the set makes the comparison
    // independent of the order in which the directory is read.
    std::set<std::string> entries() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }
    std::string path(const std::string& name) { return (dir_ / name).string(); }

    ScratchDir scratch_{"qmprn2pdf"};
    // Initialised from scratch_, so it has to stay declared after it.
    const fs::path dir_ = scratch_.path();
    std::string job_;
};

TEST_F(PrnToPdfOutput, TheInputUnderAnyOfItsNamesIsRefusedAndKept) {
    // A hard link shares the input's inode but not its path, so comparing path strings could not
    // recognise it.
    fs::create_hard_link(dir_ / "job.prn", dir_ / "hard.prn");
    fs::create_symlink("job.prn", dir_ / "soft.pdf");
    // Has to exist, since the system looks up "sub" before it follows the ".." in sub/../job.prn.
    fs::create_directory(dir_ / "sub");
    for (const std::string& out :
         {path("job.prn"), (dir_ / "sub/../job.prn").string(), path("hard.prn"), path("soft.pdf")}) {
        SCOPED_TRACE(out);
        std::string error;
        EXPECT_EQ(renderPrinterFile(path("job.prn"), out, error), -1);
        EXPECT_NE(error.find("is the input file"), std::string::npos) << error;
        EXPECT_EQ(read("job.prn"), job_);
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"job.prn", "hard.prn", "soft.pdf", "sub"}));
}

TEST_F(PrnToPdfOutput, AWholePdfReplacesTheOldOneAndNothingIsLeftBeside) {
    write("out.pdf", "the old PDF");
    std::string error;
    EXPECT_GT(renderPrinterFile(path("job.prn"), path("out.pdf"), error), 0) << error;
    EXPECT_EQ(read("out.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(entries(), (std::set<std::string>{"job.prn", "out.pdf"}));
    // Renaming a finished file onto this name would put a regular file in the device's place.
    EXPECT_GT(renderPrinterFile(path("job.prn"), "/dev/null", error), 0)
        << "a device is written as it is: " << error;
}

// Under a file-size limit smaller than the PDF: an error, the old output as it was, no torn
// PDF and no temporary beside it.
TEST_F(PrnToPdfOutput, AFailedWriteLeavesTheOldOutputAndNothingElse) {
    write("out.pdf", "the old PDF");
    // The size limit holds for a whole process, so a child takes it and the test runner can go on
    // writing files.
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // No file may grow past 2000 bytes. With SIGXFSZ ignored, a write beyond that fails with
        // EFBIG instead of killing the child.
        struct rlimit limit = {2000, 2000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        int pages = renderPrinterFile(path("job.prn"), path("out.pdf"), error);
        // Leaves without running destructors or returning into gtest, which belong to the parent.
        // Status 0 means the call failed and gave a message.
        std::_Exit(pages < 0 && !error.empty() ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False when a signal ended the child, in which case there is no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not reported";
    EXPECT_EQ(read("out.pdf"), "the old PDF");
    EXPECT_EQ(entries(), (std::set<std::string>{"job.prn", "out.pdf"}));
}

TEST_F(PrnToPdfOutput, PermissionALinkAnotherUserPlantedAsTheOutputIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting a link as another user takes root";
    write("secret", "root's own");
    fs::create_directory(dir_ / "shared");
    // Set explicitly because the umask trims the mode of a new directory; any user may now create
    // entries here, as in /tmp.
    ASSERT_EQ(::chmod((dir_ / "shared").c_str(), 01777), 0);
    // The target is resolved from the link's own directory, so it names the secret file written
    // above.
    plantAsNobody("../secret", dir_ / "shared/out.pdf");
    std::string error;
    EXPECT_EQ(renderPrinterFile(path("job.prn"), path("shared/out.pdf"), error), -1);
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(read("secret"), "root's own");
}

}  // namespace
}  // namespace qm::test
