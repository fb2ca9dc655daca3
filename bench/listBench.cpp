// The list screen on the test machine, each figure against its peer in the same run:
// - the first page of a large directory, from the key that leaves the title screen to the
//   finished page, against `ls -U` of the same directory;
// - PgDn in it, against PgDn in a directory of ten pages (the cost must not grow with size),
//   and the PgDn after the last page, which starts the scan again from the top;
// - a cursor key in the list to the changed screen, against the same key in the small directory.
//
//   quillmate_listbench [--header] [--files N]     (default 100000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "benchReport.h"
#include "support/testMachine.h"

namespace fs = std::filesystem;
using namespace qm;
using namespace qm::bench;

namespace {

fs::path makeWorkDir() {
    std::string templ = (fs::temp_directory_path() / "qmbench-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return templ;
}

void fillDirectory(const fs::path& dir, int files) {
    fs::create_directories(dir);
    char name[16];
    for (int i = 0; i < files; ++i) {
        std::snprintf(name, sizeof name, "F%07d.TXT", i);
        std::ofstream(dir / name) << "x\r\n";
    }
}

struct ListTimes {
    bool listed = false;              // the first page shows the directory's files
    double firstPageMs = 0;
    std::vector<double> pgDnMs, keyMs;
    double wrapMs = -1;               // the PgDn after the last page, which rescans from the top
};

// Runs the program on a test machine whose start directory is `dir`, linked in for the run
// (a move would change the directory itself, and the machine takes a directory changed a
// moment ago for one still being written, which no user's listing is).
ListTimes timeList(const fs::path& dir, int pageDowns, int keys, int wrapLimit) {
    ListTimes times;
    test::TestMachine t(test::TestMachineOptions{{'C'}, 'C', "\\LIST"});
    fs::path inside = t.root() / "LIST";
    fs::remove(inside);
    fs::create_directory_symlink(dir, inside);

    t.startQuillmate();
    if (t.rowText(23).find("Press a key") == std::string::npos) return times;
    auto start = std::chrono::steady_clock::now();
    t.press("Enter");
    times.firstPageMs = msSince(start);
    times.listed = t.rowText(5).find("F0000") != std::string::npos;
    if (!times.listed) return times;

    for (int i = 0; i < pageDowns; ++i) {
        start = std::chrono::steady_clock::now();
        t.press("PgDn");
        times.pgDnMs.push_back(msSince(start));
    }
    for (int i = 0; i < keys; ++i) {
        start = std::chrono::steady_clock::now();
        t.press(i % 2 ? "Left" : "Right");
        times.keyMs.push_back(msSince(start));
    }
    if (pageDowns == 0) return times;
    // On to the end of the search; the PgDn that follows it brings back the first page.
    for (int i = 0; i < wrapLimit; ++i) {
        start = std::chrono::steady_clock::now();
        t.press("PgDn");
        double ms = msSince(start);
        if (t.rowText(5).find("F0000000.TXT") != std::string::npos) {  // after "." and ".."
            times.wrapMs = ms;
            break;
        }
    }
    return times;
}

} // namespace

int main(int argc, char** argv) {
    int files = 100000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--header") printHeader();
        if (arg == "--files" && i + 1 < argc) files = std::atoi(argv[++i]);
    }
    // The peer directory: ten pages, so that its 8 PgDn's stay before the end of the search.
    const int smallFiles = 1200, smallPageDowns = 8;

    fs::path work = makeWorkDir();
    fs::path big = work / "big", small = work / "small";
    std::fprintf(stderr, "making %d files ...\n", files);
    fillDirectory(big, files);
    fillDirectory(small, smallFiles);
    // Directories nobody writes to any more, as a user's are when the list comes up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Warm the page cache for both sides, then alternate them.
    runCommand({"ls", "-U", big.string()});
    std::vector<double> ours, peer;
    ListTimes bigTimes, smallTimes;
    // Five runs each: both sides vary from run to run on a virtual machine; the medians less so.
    for (int run = 0; run < 5; ++run) {
        ListTimes t = timeList(big, run == 0 ? 20 : 0, run == 0 ? 200 : 0, files / 114 + 5);
        if (!t.listed) break;
        if (run == 0) bigTimes = t;
        ours.push_back(t.firstPageMs);
        for (int i = 0; i < 2; ++i) peer.push_back(runCommand({"ls", "-U", big.string()}));
    }
    const std::string n = std::to_string(files);
    if (ours.empty()) {
        for (const char* f : {"first page", "PgDn", "cursor key in the list"})
            printSkip(std::string(f) + ", " + n + " files", "the list shows no files of the directory");
    } else {
        smallTimes = timeList(small, smallPageDowns, 200, smallFiles / 114 + 5);
        printRow({"first page, " + n + " files (key to page)", median(ours), "ms",
                  "ls -U of the directory", median(peer), Goal::ratioAtMost, 2});
        printRow({"PgDn, " + n + " files (median)", median(bigTimes.pgDnMs), "ms",
                  "PgDn, " + std::to_string(smallFiles) + " files", median(smallTimes.pgDnMs),
                  Goal::oursBelow, 5});
        printRow({"PgDn, " + n + " files (slowest of 20)", maxOf(bigTimes.pgDnMs), "ms",
                  "PgDn, " + std::to_string(smallFiles) + " files", maxOf(smallTimes.pgDnMs),
                  Goal::oursBelow, 5});
        if (bigTimes.wrapMs >= 0)
            printRow({"PgDn after the last page (rescan), " + n, bigTimes.wrapMs, "ms",
                      "the same, " + std::to_string(smallFiles) + " files", smallTimes.wrapMs,
                      Goal::oursBelow, 5});
        printRow({"cursor key in the list (median of 200)", median(bigTimes.keyMs), "ms",
                  "the same, " + std::to_string(smallFiles) + " files", median(smallTimes.keyMs),
                  Goal::oursBelow, 1});
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
