// pdf: on a disk that fills: one sentence for each job whose PDF could not be written, saying
// whether its .prn beside it is whole, and no part file left behind. A real tmpfs of a few
// KiB, mounted for the test (as root; skipped otherwise, with the reason).
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "printertargets/printerTargets.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
        std::string templ = (fs::temp_directory_path() / "qmsmall-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        ASSERT_EQ(::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=8k"), 0) << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount(dir_.c_str());
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::vector<std::string> printJob(size_t lines) {
        auto target = makePrinterTarget("pdf:" + dir_.string());
        std::string job = "\x1b@";
        for (size_t i = 0; i < lines; ++i) job += "line " + std::to_string(i) + " of a job that fills the disk\r\n";
        job += "\x0c\x1b@";
        EXPECT_TRUE(target->write(reinterpret_cast<const uint8_t*>(job.data()), job.size()));
        target->endJob(false, "BIG.TXT");
        target->finish(std::chrono::milliseconds(0), [](const std::string&) {});
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_NE(e.path().filename().string()[0], '.') << "a part file left: " << e.path();
        return target->failures();
    }
    fs::path dir_;
    bool mounted_ = false;
};

TEST_F(SmallDisk, APdfThatDoesNotFitIsSaidWithItsWholeBytes) {
    const std::vector<std::string> failures = printJob(50);  // 2 KB of bytes: they fit, the PDF does not
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("the PDF of the job BIG.TXT could not be written (", 0), 0u) << failures[0];
    EXPECT_NE(failures[0].find("No space left on device"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("); its bytes are in " + dir_.string() + "/job-"), std::string::npos) << failures[0];
}

TEST_F(SmallDisk, BytesThatDoNotFitEitherAreSaidToBePartial) {
    const std::vector<std::string> failures = printJob(3000);  // 120 KB: the .prn does not fit
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("its bytes could not all be kept either: " + dir_.string() + "/job-"),
              std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find(".prn is partial (No space left on device)"), std::string::npos) << failures[0];
}

} // namespace
} // namespace qm::test
