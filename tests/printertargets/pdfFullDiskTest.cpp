// pdf: on a disk that fills: one sentence for each job whose PDF could not be written, saying
// whether its .prn beside it is whole, and no part file left behind. A real tmpfs of a few
// KiB, mounted for the test (tests/support/smallDisk.h).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "printertargets/printerTargets.h"
#include "support/scratchDir.h"
#include "support/smallDisk.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class PdfFullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        disk_.emplace(dir_, 2 * 4096);
        QM_REQUIRE_MOUNTED(*disk_);
    }
    std::vector<std::string> printJob(size_t lines) {
        auto target = makePrinterTarget("pdf:" + dir_.string());
        std::string job = "\x1b@";
        for (size_t i = 0; i < lines; ++i)
            job += "line " + std::to_string(i) + " of a job that fills the disk\r\n";
        job += "\x0c\x1b@";
        EXPECT_TRUE(target->write(reinterpret_cast<const uint8_t*>(job.data()), job.size()));
        target->endJob(false, "BIG.TXT");
        target->finish(std::chrono::milliseconds(0), [](const std::string&) {});
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_NE(e.path().filename().string()[0], '.') << "a part file left: " << e.path();
        return target->failures();
    }
    ScratchDir scratch_{"qmsmall"};
    const fs::path dir_ = scratch_.path();
    std::optional<SmallDisk> disk_;  // unmounted before the directory goes
};

TEST_F(PdfFullDisk, APdfThatDoesNotFitIsSaidWithItsWholeBytes) {
    const std::vector<std::string> failures = printJob(50);  // 2 KB of bytes: they fit, the PDF does not
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("the PDF of the job BIG.TXT could not be written (", 0), 0u) << failures[0];
    EXPECT_NE(failures[0].find("No space left on device"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("); its bytes are in " + dir_.string() + "/job-"), std::string::npos)
        << failures[0];
}

TEST_F(PdfFullDisk, BytesThatDoNotFitEitherAreSaidToBePartial) {
    const std::vector<std::string> failures = printJob(3000);  // 120 KB: the .prn does not fit
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("its bytes could not all be kept either: " + dir_.string() + "/job-"),
              std::string::npos)
        << failures[0];
    EXPECT_NE(failures[0].find(".prn is partial (No space left on device)"), std::string::npos) << failures[0];
}

}  // namespace
}  // namespace qm::test
