/*
 * Builds a folder tree, starts a scheduler on it and points the CUPS clients there. SetUp needs
 * its order: directories, backend script and configuration first, then the fork, then the wait for
 * the socket, and only then CUPS_SERVER, through which lpadmin reaches this scheduler instead of
 * the host's. A printed job passes from the queue to the backend script, which leaves it under
 * root_/out, where capturedJobs and the tests look for it.
 */
#pragma once
// A real CUPS scheduler for a test: a private cupsd with its own configuration, socket and
// spool in a temporary folder, and a queue "capture" whose backend writes each job into
// out/job-ID (its title, copies and options into out/args-ID).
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
#include <vector>

#include "dotmatrix/commandOutput.h"
#include "support/scratchDir.h"

namespace qm::test {

namespace fs = std::filesystem;

inline std::string cupsShell(const std::string& command, int* status = nullptr) {
    int ignored = 0;
    return commandOutput(command, status ? *status : ignored);
}

// The stream is a temporary closed at the end of its statement, so the text is written out before
// the mode changes and a script can be run at once.
inline void writeMode(const fs::path& path, const std::string& text,
                      fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
    std::ofstream(path) << text;
    fs::permissions(path, mode);
}

// Waits for a condition of the outside world (a daemon starting, a job arriving), at most
// ten seconds.
template <class F>
inline bool within10s(F ready) {
    for (int i = 0; i < 200; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One more look after the last of the 200 sleeps of 50 ms, so a condition met during that
    // sleep still counts.
    return ready();
}

class PrivateCups : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* d : {"spool", "cache", "state", "log", "tmp", "out", "bin/backend", "spooled"})
            fs::create_directories(root_ / d);
        // The scheduler runs its backend as its own user: the capture folder is open to it.
        fs::permissions(root_ / "out", fs::perms::all);
        fs::permissions(root_ / "tmp", fs::perms::all);
        // Mode 0711: another user can pass through to out by its full path but cannot list the
        // root.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        // ServerBin is root_/bin, so the scheduler's own helpers are linked in from the system;
        // backend stays a real folder that holds just the capture script.
        for (const char* d : {"filter", "daemon", "cgi-bin", "notifier", "monitor"})
            fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, root_ / "bin" / d);
        // Without arguments CUPS is asking for devices, so one line describes this one. For a job,
        // $1 is its ID, $3 to $5 are title, copies and options, and $6 is a file, or absent when
        // the data comes on stdin. The args file is written first and the job is renamed last:
        // once job-7 exists, args-7 and the job are complete.
        writeMode(root_ / "bin/backend/capture",
                  "#!/bin/sh\n"
                  "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
                  "out=${DEVICE_URI#capture:}\n"
                  "printf '%s|%s|%s' \"$3\" \"$4\" \"$5\" > \"$out/args-$1\"\n"
                  "if [ -n \"$6\" ]; then cat \"$6\" > \"$out/job-$1.tmp\"; else cat > \"$out/job-$1.tmp\"; fi\n"
                  "chmod 644 \"$out/job-$1.tmp\" && mv \"$out/job-$1.tmp\" \"$out/job-$1\"\n",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec);
        socket_ = (root_ / "cups.sock").string();
        // The default policy asks for no authentication, so lpadmin can add the queue without a
        // password.
        writeMode(root_ / "cupsd.conf",
                  "Listen " + socket_ +
                      "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        const std::string r = root_.string();
        writeMode(root_ / "cups-files.conf", "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nCacheDir " + r +
                                                 "/cache\n"
                                                 "StateDir " +
                                                 r + "/state\nTempDir " + r + "/tmp\nErrorLog " + r +
                                                 "/log/error_log\n"
                                                 "AccessLog " +
                                                 r + "/log/access_log\nPageLog " + r +
                                                 "/log/page_log\n"
                                                 "ServerBin " +
                                                 r + "/bin\nDataDir /usr/share/cups\n");
        pid_ = ::fork();
        ASSERT_GE(pid_, 0);
        // With -f cupsd stays in the foreground, so pid_ is the scheduler itself. If exec fails,
        // _exit leaves without running the test's destructors in the child.
        if (pid_ == 0) {
            ::execlp("cupsd", "cupsd", "-f", "-c", (r + "/cupsd.conf").c_str(), "-s",
                     (r + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_TRUE(within10s([&] { return fs::exists(socket_); }))
            << "cupsd did not start: " << cupsShell("cat '" + r + "/log/error_log'");
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        int status = 0;
        // -m raw hands the job to the backend unfiltered; -E after -p enables the queue and lets
        // it accept jobs.
        std::string said = cupsShell("lpadmin -p capture -E -v capture:" + r + "/out -m raw", &status);
        ASSERT_EQ(status, 0) << said;
    }
    void TearDown() override {
        ::unsetenv("CUPS_SERVER");
        // A pid_ of -1 must not reach kill, which would signal every process it may. Waiting here
        // ends the scheduler before scratch_ is destroyed.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Declared before root_, which is initialised from it.
    ScratchDir scratch_{"qmcups"};
    const fs::path root_ = scratch_.path();
    std::string socket_;
    pid_t pid_ = -1;
};

// The jobs the capture queue has printed.
inline std::vector<fs::path> capturedJobs(const fs::path& root) {
    // In no particular order, and empty if nothing has arrived; job-7 counts, args-7 and job-7.tmp
    // do not.
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(root / "out"))
        if (e.path().filename().string().rfind("job-", 0) == 0 && e.path().extension() != ".tmp")
            out.push_back(e.path());
    return out;
}

}  // namespace qm::test
