// The pdf: printer target: one PDF and one .prn per job, read back with poppler's tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dotmatrix/printoutFixture.h"
#include "printertargets/printerTargets.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

using PdfTarget = PrintoutFixture;

// A job ends where the program says so, not where it paused, not at an initialize between
// two files; a job that printed nothing leaves nothing; one still open when the machine stops
// was cut short, and its PDF says so.
TEST_F(PdfTarget, ThePdfTargetWritesAPdfAndTheBytesOfEachJob) {
    auto target = makePrinterTarget("pdf:" + dir_.string());
    const std::string job1 = start + numbered(1, 61) + "\x0c" + start + numbered(1, 3) + "\x0c\x1b@";
    const std::string job2 = start + numbered(1, 3) + "\x0c\x1b@";
    auto send = [&](const std::string& s) {
        ASSERT_TRUE(target->write(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
    };
    send(job1.substr(0, 100));
    target->flush();  // the program paused mid-job: the job goes on
    send(job1.substr(100, job1.size() - 102));
    target->flush();  // paused at the second file's start codes: still the same job
    send(job1.substr(job1.size() - 2));
    target->flush();  // paused after the End code: still the job until the program ends it
    target->endJob(false, "FIRST.TXT and 1 more");
    send(start + "\x1b@");
    target->endJob(true, "");  // a job that printed nothing of its own
    send(job2);
    target->finish(std::chrono::milliseconds(0), [](const std::string&) {});  // the machine stops
    const std::vector<std::string> failures = target->failures();
    target.reset();
    std::vector<fs::path> pdfs, prns;
    for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
        if (e.path().extension() == ".prn") prns.push_back(e.path());
        EXPECT_NE(e.path().filename().string()[0], '.') << "no part file left: " << e.path();
    }
    ASSERT_EQ(pdfs.size(), 2u);
    ASSERT_EQ(prns.size(), 2u);
    if (pages(pdfs[0].string()) == 1) std::swap(pdfs[0], pdfs[1]);  // the first job has three
    EXPECT_EQ(pages(pdfs[0].string()), 3);
    EXPECT_EQ(pages(pdfs[1].string()), 1);
    int status = 0;
    const std::string info1 = commandOutput("pdfinfo '" + pdfs[0].string() + "'", status);
    const std::string info2 = commandOutput("pdfinfo '" + pdfs[1].string() + "'", status);
    EXPECT_NE(info1.find("Title:           FIRST.TXT and 1 more"), std::string::npos) << info1;
    EXPECT_EQ(info1.find("Cut short"), std::string::npos) << info1;
    EXPECT_NE(info2.find("Subject:         Cut short at page 1"), std::string::npos) << info2;
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0],
              pdfs[1].string() + " was cut short at page 1: the program was ended before the job was done");
    std::multiset<std::string> bytes;
    for (const fs::path& p : prns) {
        std::ifstream raw(p, std::ios::binary);
        bytes.insert(std::string(std::istreambuf_iterator<char>(raw), {}));
    }
    EXPECT_EQ(bytes, (std::multiset<std::string>{job1, job2})) << "each job's bytes as sent";
}

}  // namespace
}  // namespace qm::test
