#pragma once
// A child process on the master side of a pseudo-terminal of 80x25, for the benchmarks that
// run the real program in a terminal: it answers the usual terminal queries and keeps all the
// child wrote.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "benchReport.h"

namespace qm::bench {

using Clock = std::chrono::steady_clock;

// A child process on the master side of a pty.
struct PtyChild {
    using Path = std::filesystem::path;
    pid_t pid = -1;
    int fd = -1;
    std::string output;  // everything it wrote so far
    bool exited = false;
    int status = 0;
    // Peak resident memory of the program: the high-water mark of the process image it runs,
    // read before it ends (the rusage figure of a forked child also counts the pages of the
    // benchmark itself it held before exec).
    long maxRssKiB = 0;

    bool start(const std::vector<std::string>& argv, const Path& cwd) {
        struct winsize size {};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = forkpty(&fd, nullptr, nullptr, &size);
        if (pid < 0) return false;
        if (pid == 0) {
            if (chdir(cwd.c_str()) != 0) _exit(126);
            setenv("TERM", "xterm-256color", 1);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        return true;
    }

    // Reads what is there within `ms`; answers the usual terminal queries. False at the end.
    bool pump(int ms) {
        struct pollfd p {
            fd, POLLIN, 0
        };
        if (poll(&p, 1, ms) <= 0) return true;
        char buf[65536];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        std::string chunk(buf, size_t(n));
        if (chunk.find("\x1b[c") != std::string::npos) reply("\x1b[?62;22c");
        if (chunk.find("\x1b[6n") != std::string::npos) reply("\x1b[1;1R");
        output += chunk;
        return true;
    }

    void reply(const char* text) { (void)!write(fd, text, std::strlen(text)); }

    // Waits until the output holds `text`; false when the child ended or `seconds` passed.
    bool waitFor(const std::string& text, size_t from, double seconds) {
        auto start = Clock::now();
        while (output.find(text, from) == std::string::npos) {
            if (msSince(start) > seconds * 1000 || !pump(10)) return false;
        }
        return true;
    }

    // Waits until nothing came for `quietMs`; returns when the last byte came.
    Clock::time_point waitQuiet(int quietMs, double seconds) {
        auto start = Clock::now(), last = Clock::now();
        size_t seen = output.size();
        while (msSince(last) < quietMs && msSince(start) < seconds * 1000) {
            if (!pump(5)) break;
            if (output.size() != seen) {
                seen = output.size();
                last = Clock::now();
            }
        }
        return last;
    }

    static long highWaterKiB(pid_t pid) {
        std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
        if (!f) return 0;
        char line[256];
        long kib = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
        std::fclose(f);
        return kib;
    }

    void finish(int signal) {
        if (pid <= 0) return;
        long highWater = highWaterKiB(pid);
        if (signal) kill(pid, signal);
        auto start = Clock::now();
        struct rusage usage {};
        while (true) {
            pump(10);  // keep the pty drained so the child can write its last bytes
            pid_t r = wait4(pid, &status, WNOHANG, &usage);
            if (r == pid) break;
            if (msSince(start) > 5000) kill(pid, SIGKILL);
        }
        maxRssKiB = highWater > 0 ? highWater : usage.ru_maxrss;
        exited = true;
        close(fd);
        pid = -1;
    }

    ~PtyChild() { finish(SIGKILL); }
};

}  // namespace qm::bench
