#pragma once
// One line of the benchmark report: our figure, the peer's figure measured in the same run, the
// ratio between them, and whether the goal is met. Also the timing helpers the benchmarks share.
#include <chrono>
#include <string>
#include <vector>

namespace qm::bench {

// What the goal of a row compares.
enum class Goal {
    ratioAtMost,  // ours / peer <= limit
    oursBelow,    // ours < limit, in the row's unit
    none,         // shown for comparison only
};

struct Row {
    std::string figure;
    double ours = 0;
    std::string unit;  // "ms", "MiB", "%"
    std::string peer;  // what the peer is
    double peerValue = 0;
    Goal goal = Goal::oursBelow;
    double limit = 0;
    std::string note;  // in place of met/MISSED for rows without a goal
};

void printHeader();
void printRow(const Row& row);
void printSkip(const std::string& figure, const std::string& why);

double median(std::vector<double> values);
double maxOf(const std::vector<double>& values);

inline double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs a command with stdout and stderr on /dev/null; returns its wall time in ms and, in
// `maxRssKiB`, its peak resident memory. Fails (returns a negative time) when it cannot start
// or does not exit with 0.
double runCommand(const std::vector<std::string>& argv, long* maxRssKiB = nullptr, const std::string& cwd = {});

}  // namespace qm::bench
