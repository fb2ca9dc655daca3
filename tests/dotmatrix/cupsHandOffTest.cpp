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
#include "machine/devices/printerTarget.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Drives a printer target through to CUPS and checks both outcomes of the hand-off. The fixture
// lays out a temporary folder, starts cupsd on a socket inside it, points CUPS_SERVER there and
// adds a queue whose backend copies jobs into "out". One test writes the job, flushes the target
// and waits for the PDF to arrive. The other names a socket that does not exist and compares the
// kept file with the job byte for byte. CUPS_SERVER belongs to the whole process and is inherited
// by the commands run here, so it has to be set before them and is unset afterwards.
std::string run(const std::string& command, int* status = nullptr) {
    int ignored = 0;
    return commandOutput(command, status ? *status : ignored);
}

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the mode is set. A file that could not be created makes fs::permissions throw.
void write(const fs::path& path, const std::string& text, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
    std::ofstream(path) << text;
    fs::permissions(path, mode);
}

// Waits for a condition of the outside world (a daemon starting, a job arriving), at most
// ten seconds.
template <class F>
bool within10s(F ready) {
    // 200 waits of 50 ms make the ten seconds; time spent inside ready() comes on top.
    for (int i = 0; i < 200; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One more look, for a condition that came true during the last sleep.
    return ready();
}

class PrivateCups : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "qmcups-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, which is why it gets the string's
        // own buffer.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root_ = templ;
        // "spool" belongs to the scheduler, "spooled" to the printer target under test.
        for (const char* d : {"spool", "cache", "state", "log", "tmp", "out", "bin/backend", "spooled"})
            fs::create_directories(root_ / d);
        // The scheduler runs its backend as its own user: the capture folder is open to it.
        fs::permissions(root_ / "out", fs::perms::all);
        fs::permissions(root_ / "tmp", fs::perms::all);
        // Other users may pass through the root to a name they know but cannot list it; mkdtemp
        // alone would have shut them out.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        // ServerBin points at this "bin", so the installed helpers are linked in while "backend"
        // stays a real folder holding the capture script.
        for (const char* d : {"filter", "daemon", "cgi-bin", "notifier", "monitor"})
            fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, root_ / "bin" / d);
        // Without arguments the script announces its device. With them it takes the job from the
        // file in $6, or from standard input, and renames job-1.tmp to job-1 when the copy is
        // complete, so a waiting test never picks up half a job.
        write(root_ / "bin/backend/capture",
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
              "out=${DEVICE_URI#capture:}\n"
              "if [ -n \"$6\" ]; then cat \"$6\" > \"$out/job-$1.tmp\"; else cat > \"$out/job-$1.tmp\"; fi\n"
              "chmod 644 \"$out/job-$1.tmp\" && mv \"$out/job-$1.tmp\" \"$out/job-$1\"\n",
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
        socket_ = (root_ / "cups.sock").string();
        write(root_ / "cupsd.conf",
              "Listen " + socket_ + "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        const std::string r = root_.string();
        write(root_ / "cups-files.conf",
              "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nCacheDir " + r + "/cache\n"
              "StateDir " + r + "/state\nTempDir " + r + "/tmp\nErrorLog " + r + "/log/error_log\n"
              "AccessLog " + r + "/log/access_log\nPageLog " + r + "/log/page_log\n"
              "ServerBin " + r + "/bin\nDataDir /usr/share/cups\n");
        pid_ = ::fork();
        ASSERT_GE(pid_, 0);
        // With -f the daemon stays in the foreground, so pid_ is the scheduler itself and TearDown
        // can stop it. If exec fails, _exit ends the child without running the test program's exit
        // handlers.
        if (pid_ == 0) {
            ::execlp("cupsd", "cupsd", "-f", "-c", (r + "/cupsd.conf").c_str(), "-s",
                     (r + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_TRUE(within10s([&] { return fs::exists(socket_); }))
            << "cupsd did not start: " << run("cat '" + r + "/log/error_log'");
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        int status = 0;
        // The raw queue passes the data on unfiltered, so what the backend captures is the PDF as
        // it was submitted.
        std::string said = run("lpadmin -p capture -E -v capture:" + r + "/out -m raw", &status);
        ASSERT_EQ(status, 0) << said;
    }
    void TearDown() override {
        ::unsetenv("CUPS_SERVER");
        // The test matters: kill with -1 would signal every process this user may signal. Waiting
        // for the exit keeps the daemon from writing into the folder while it is removed.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        fs::remove_all(root_);
    }

    fs::path root_;
    std::string socket_;
    pid_t pid_ = -1;
};

// 'B' is 66, the form length in lines; skipping 6 leaves 60, so 70 lines need two forms. The
// literals are split because a hex escape would swallow the C and B as digits.
const std::string job = "\x1b@\x1b" "CB\x1bN\x06" + [] {
    std::string s;
    for (int i = 1; i <= 70; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}() + "\x0c\x1b@";

TEST_F(PrivateCups, AJobArrivesInTheQueueAsAPdf) {
    auto target = makePrinterTarget("cups:capture", (root_ / "spooled").string());
    ASSERT_TRUE(target->write(reinterpret_cast<const uint8_t*>(job.data()), job.size()));
    target->flush();  // quiet after the End code: rendered and handed to lp
    fs::path arrived;
    ASSERT_TRUE(within10s([&] {
        for (const auto& e : fs::directory_iterator(root_ / "out"))
            if (e.path().filename().string().find(".tmp") == std::string::npos) arrived = e.path();
        // An empty path means nothing but .tmp files, or nothing at all, has shown up yet.
        return !arrived.empty();
    })) << run("cat '" + root_.string() + "/log/error_log'");
    std::string info = run("pdfinfo '" + arrived.string() + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_EQ(target->describe(), "CUPS queue capture (1 job)");
    EXPECT_TRUE(fs::is_empty(root_ / "spooled")) << "nothing kept once CUPS has the job";
}

TEST(CupsTarget, WithoutASchedulerTheJobIsKeptAndSaidSo) {
    std::string templ = (fs::temp_directory_path() / "qmnocups-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path dir = templ;
    ::setenv("CUPS_SERVER", (dir / "no-such.sock").c_str(), 1);
    {
        auto target = makePrinterTarget("cups", dir.string());
        ASSERT_TRUE(target->write(reinterpret_cast<const uint8_t*>(job.data()), job.size()));
        target->flush();
        const std::string said = target->describe();
        // rfind from position 0 is a test for a prefix: it yields 0 or npos.
        EXPECT_EQ(said.rfind("the default CUPS queue, which did not take 1 job (lp: ", 0), 0u) << said;
        EXPECT_NE(said.find(".prn"), std::string::npos) << said;
    }
    ::unsetenv("CUPS_SERVER");
    int prns = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".prn") continue;
        ++prns;
        std::ifstream in(e.path(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), job);
    }
    EXPECT_EQ(prns, 1);
    fs::remove_all(dir);
}

} // namespace
} // namespace qm::test
