// The list screen on the test machine, in directories of realistic names (realisticNames.h),
// each figure against its peer in the same run:
// - the first page of a large directory, from the key that leaves the title screen to the
//   finished page, against `ls -U` of the same directory;
// - PgDn in it, back to back and at a reading pace (one key every 400 ms, so whatever was read
//   ahead for the last page has gone stale), against the same in a directory of ten pages;
// - the PgDn after the last page, which starts the scan again from the top;
// - a cursor key in the list to the changed screen, against the same key in the small directory.
//
//   quillmate_listbench [--header] [--files N] [--million]    (default 100000; --million adds
//                                                               the first page of 1,000,000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "benchReport.h"
#include "machine/dos/dosNames.h"
#include "realisticNames.h"
#include "support/testMachine.h"

namespace fs = std::filesystem;
using namespace qm;
using namespace qm::bench;

namespace {

constexpr int readingPaceMs = 400;

fs::path makeWorkDir() {
    std::string templ = (fs::temp_directory_path() / "qmbench-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return templ;
}

// The DOS name the list shows first: the lowest of the names the machine gives the files.
std::string firstDosName(size_t files) {
    dosnames::NameTable table;
    table.name(realisticNames(files));
    std::string first;
    for (const std::string& host : realisticNames(files)) {
        std::string dos(*table.dosName(host));
        if (first.empty() || dos < first) first = dos;
    }
    return first;
}

struct ListTimes {
    bool listed = false;  // the first page shows the directory's first file
    double firstPageMs = 0;
    std::vector<double> pgDnMs, pacedPgDnMs, keyMs;
    double wrapMs = -1;  // the PgDn after the last page, which rescans from the top
};

struct Plan {
    int pageDowns = 0, pacedPageDowns = 0, keys = 0, wrapLimit = 0;
};

// Runs the program on a test machine whose start directory is `dir`, linked in for the run
// (a move would change the directory itself, and the machine takes a directory changed a
// moment ago for one still being written, which no user's listing is).
ListTimes timeList(const fs::path& dir, const std::string& firstName, const Plan& plan) {
    ListTimes times;
    test::TestMachine t(test::TestMachineOptions{{'C'}, 'C', "\\LIST"});
    fs::path inside = t.root() / "LIST";
    fs::remove(inside);
    fs::create_directory_symlink(dir, inside);
    // The third cell of the page (after "." and "..") holds that name, ended as the find
    // record ends it.
    auto onFirstPage = [&] {
        std::string cell = t.rowText(5).substr(1 + 2 * 13, 12);
        return cell.compare(0, firstName.size(), firstName) == 0 &&
               (firstName.size() == 12 || cell[firstName.size()] == '\0');
    };

    t.startQuillmate();
    if (t.rowText(23).find("Press a key") == std::string::npos) return times;
    auto start = std::chrono::steady_clock::now();
    t.press("Enter");
    times.firstPageMs = msSince(start);
    times.listed = onFirstPage();
    if (!times.listed) return times;

    for (int i = 0; i < plan.pageDowns; ++i) {
        start = std::chrono::steady_clock::now();
        t.press("PgDn");
        times.pgDnMs.push_back(msSince(start));
    }
    for (int i = 0; i < plan.pacedPageDowns; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(readingPaceMs));
        start = std::chrono::steady_clock::now();
        t.press("PgDn");
        times.pacedPgDnMs.push_back(msSince(start));
    }
    for (int i = 0; i < plan.keys; ++i) {
        start = std::chrono::steady_clock::now();
        t.press(i % 2 ? "Left" : "Right");
        times.keyMs.push_back(msSince(start));
    }
    // On to the end of the search; the PgDn that follows it brings back the first page.
    for (int i = 0; i < plan.wrapLimit; ++i) {
        start = std::chrono::steady_clock::now();
        t.press("PgDn");
        double ms = msSince(start);
        if (onFirstPage()) {
            times.wrapMs = ms;
            break;
        }
    }
    return times;
}

// The first page of `files` realistic names, median of five runs, against ls -U between them.
bool firstPageRow(const fs::path& dir, size_t files, const std::string& firstName, ListTimes* firstRun) {
    const std::string n = std::to_string(files);
    runCommand({"ls", "-U", dir.string()});  // the page cache warm for both sides
    std::vector<double> ours, peer;
    for (int run = 0; run < 5; ++run) {
        Plan plan;
        if (run == 0 && firstRun) plan = {20, 10, 200, int(files / 114 + 5)};
        ListTimes t = timeList(dir, firstName, plan);
        if (!t.listed) break;
        if (run == 0 && firstRun) *firstRun = t;
        ours.push_back(t.firstPageMs);
        for (int i = 0; i < 2; ++i) peer.push_back(runCommand({"ls", "-U", dir.string()}));
    }
    if (ours.size() < 5) {
        printSkip("first page, " + n + " files", "the list does not show the directory's first file " + firstName);
        return false;
    }
    printRow({"first page, " + n + " files (key to page)", median(ours), "ms", "ls -U of the directory",
              median(peer), Goal::ratioAtMost, 1.5});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    size_t files = 100000;
    bool million = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--header") printHeader();
        if (arg == "--files" && i + 1 < argc) files = size_t(std::atol(argv[++i]));
        if (arg == "--million") million = true;
    }
    // The peer directory: ten pages, so that its PgDn's stay before the end of the search.
    const size_t smallFiles = 3000;

    fs::path work = makeWorkDir();
    fs::path big = work / "big", small = work / "small";
    std::fprintf(stderr, "making %zu files ...\n", files);
    makeRealisticDirectory(big, files);
    makeRealisticDirectory(small, smallFiles);
    // Directories nobody writes to any more, as a user's are when the list comes up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const std::string n = std::to_string(files), s = std::to_string(smallFiles);
    ListTimes bigTimes, smallTimes;
    if (firstPageRow(big, files, firstDosName(files), &bigTimes)) {
        smallTimes = timeList(small, firstDosName(smallFiles), {20, 10, 200, int(smallFiles / 114 + 5)});
        printRow({"PgDn, " + n + " files, back to back (median)", median(bigTimes.pgDnMs), "ms",
                  "the same, " + s + " files", median(smallTimes.pgDnMs), Goal::oursBelow, 1});
        printRow({"PgDn, " + n + " files, back to back (slowest)", maxOf(bigTimes.pgDnMs), "ms",
                  "the same, " + s + " files", maxOf(smallTimes.pgDnMs), Goal::oursBelow, 5});
        printRow({"PgDn, " + n + " files, every 400 ms (median)", median(bigTimes.pacedPgDnMs), "ms",
                  "the same, " + s + " files", median(smallTimes.pacedPgDnMs), Goal::oursBelow, 1});
        printRow({"PgDn, " + n + " files, every 400 ms (slowest)", maxOf(bigTimes.pacedPgDnMs), "ms",
                  "the same, " + s + " files", maxOf(smallTimes.pacedPgDnMs), Goal::oursBelow, 5});
        if (bigTimes.wrapMs >= 0)
            printRow({"PgDn after the last page (rescan), " + n, bigTimes.wrapMs, "ms",
                      "first page, " + n + " files", median({bigTimes.firstPageMs}), Goal::ratioAtMost, 1.5});
        printRow({"cursor key in the list (median of 200)", median(bigTimes.keyMs), "ms",
                  "the same, " + s + " files", median(smallTimes.keyMs), Goal::oursBelow, 1});
    }
    std::error_code ec;
    fs::remove_all(big, ec);
    if (million) {
        const size_t many = 1'000'000;
        fs::path huge = work / "huge";
        std::fprintf(stderr, "making %zu files ...\n", many);
        makeRealisticDirectory(huge, many);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        firstPageRow(huge, many, firstDosName(many), nullptr);
    }
    fs::remove_all(work, ec);
    return 0;
}
