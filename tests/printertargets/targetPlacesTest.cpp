// The places the pdf: and cups: targets write their files in are tried before anything is
// printed: one where no file can be created (no directory, none at all, a read-only one) has
// the target refused in one line; one taken away after the start fails the job that meets it,
// which says why.
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "printertargets/printerTargets.h"
#include "support/plantedLinks.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class TargetPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "qmplaces-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        root_ = templ;
        fs::permissions(root_, fs::perms(0755));  // another user may come this far
    }
    void TearDown() override { fs::remove_all(root_); }

    // Why the target `text` (CUPS's job files in `spool`) is refused when `uid` makes it, in a
    // child of its own; "taken" when it is not.
    static std::string refusal(const std::string& text, const std::string& spool, uid_t uid) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return "no pipe";
        pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            std::string said = "taken";
            if (uid != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                                       ::setresuid(uid, uid, uid) != 0))
                said = "could not become the user";
            else try {
                    makePrinterTarget(text, spool);
                } catch (const PrinterTargetRefused& refused) {
                    said = refused.reason;
                }
            const bool sent = ::write(pipeFds[1], said.data(), said.size()) == ssize_t(said.size());
            std::_Exit(sent ? 0 : 1);
        }
        ::close(pipeFds[1]);
        std::string said;
        char buf[512];
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the child failed";
    }

    fs::path root_;
};

TEST_F(TargetPlaces, APlaceWhereNoFileCanBeMadeIsRefusedAtTheStart) {
    std::ofstream(root_ / "file") << "x";
    fs::create_directories(root_ / "readonly");
    fs::permissions(root_ / "readonly", fs::perms(0555));
    // Root writes into a read-only directory all the same: it is tried as nobody.
    const uid_t other = ::geteuid() == 0 ? nobodyUid : ::geteuid();
    auto place = [&](const char* relative) { return (root_ / relative).string(); };
    struct Case {
        const char* what;
        std::string target, spool;
        uid_t uid;
        std::string reason;
    };
    const Case cases[] = {
        {"a regular file", "pdf:" + place("file"), "", ::geteuid(),
         place("file") + " cannot be written: Not a directory"},
        {"a path under a regular file", "pdf:" + place("file/sub") + ",paper=a4", "", ::geteuid(),
         place("file/sub") + " cannot be written: Not a directory"},
        {"a directory that is not there", "pdf:" + place("none"), "", ::geteuid(),
         place("none") + " cannot be written: No such file or directory"},
        {"a read-only directory", "pdf:" + place("readonly"), "", other,
         place("readonly") + " cannot be written: Permission denied"},
        // Before the scheduler is asked: none is running here.
        {"cups: job files under a regular file", "cups:office", place("file/sub"), ::geteuid(),
         place("file/sub") + " cannot be written: Not a directory"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(c.target, c.spool, c.uid), "the printouts' directory " + c.reason) << c.what;
}

TEST_F(TargetPlaces, APlaceTakenAwayAfterTheStartFailsTheJobThatMeetsIt) {
    const fs::path printouts = root_ / "printouts";
    fs::create_directories(printouts);
    auto target = makePrinterTarget("pdf:" + printouts.string());
    fs::remove(printouts);
    const std::string job = "\x1b@a line\r\n\x0c\x1b@";
    EXPECT_FALSE(target->write(reinterpret_cast<const uint8_t*>(job.data()), job.size()));
    EXPECT_FALSE(target->status(0) & lptStatus::select) << "off line";
    target->endJob(false, "A.TXT");
    EXPECT_EQ(target->failures(), std::vector<std::string>{"the printouts' directory " + printouts.string() +
                                                           " cannot be written: No such file or directory"});
}

}  // namespace
}  // namespace qm::test
