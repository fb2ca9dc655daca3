/*
 * Formats benchmark results as fixed-width table rows, reduces samples to a median or maximum, and
 * times external commands. A measurement typically starts in runCommand, which spawns a child and
 * reports failure as a negative time; callers collect the times, reduce them and pass the result
 * to printRow. The printing functions share column widths, so a change to one format string must
 * be matched in the others.
 */
#include "benchReport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

extern char** environ;

namespace qm::bench {

namespace {
std::string number(double v) {
    // The precision follows the size: 250.4 gives "250", 12.34 gives "12.3" and 1.5 gives "1.500".
    char buf[32];
    std::snprintf(buf, sizeof buf, v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.3f", v);
    return buf;
}
}  // namespace

void printHeader() {
    std::printf("%-44s %13s  %-34s %13s %8s  %s\n", "figure", "ours", "peer", "peer's", "ratio", "goal");
}

void printRow(const Row& r) {
    double ratio = r.peerValue > 0 ? r.ours / r.peerValue : 0;
    // A ratio equal to its limit meets the goal, but an absolute figure must stay strictly below.
    // For Goal::none this result goes unused, since the verdict is the note.
    bool met = r.goal == Goal::ratioAtMost ? ratio <= r.limit : r.ours < r.limit;
    std::string goal = r.goal == Goal::ratioAtMost ? "<= " + number(r.limit) + "x peer"
                       : r.goal == Goal::oursBelow ? "< " + number(r.limit) + " " + r.unit
                                                   : "-";
    std::string verdict = r.goal == Goal::none ? r.note : met ? "met" : "MISSED";
    std::printf("%-44s %9s %-3s  %-34s %9s %-3s %7.2fx  %-16s %s\n", r.figure.c_str(), number(r.ours).c_str(),
                r.unit.c_str(), r.peer.c_str(), number(r.peerValue).c_str(), r.unit.c_str(), ratio, goal.c_str(),
                verdict.c_str());
    // Flushing shows each row as soon as it is measured, even when stdout is a pipe or file.
    std::fflush(stdout);
}

void printSkip(const std::string& figure, const std::string& why) {
    std::printf("%-44s skipped: %s\n", figure.c_str(), why.c_str());
    std::fflush(stdout);
}

// Takes a copy, so sorting leaves the caller's samples in run order. {4, 1, 3, 2} gives (2 + 3) /
// 2 = 2.5.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

double runCommand(const std::vector<std::string>& argv, long* maxRssKiB, const std::string& cwd) {
    // These pointers borrow the strings in argv, which must outlive the spawn; the null entry ends
    // the list.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The directory change happens in the child alone, leaving this process where it is.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    struct rusage usage {};
    // wait4 reaps this one child and returns its own usage, so earlier children do not affect the
    // peak.
    if (wait4(pid, &status, 0, &usage) < 0) return -1;
    double ms = msSince(start);
    if (maxRssKiB) *maxRssKiB = usage.ru_maxrss;
    // Death by a signal counts as failure too, though maxRssKiB has been filled by then.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace qm::bench
