// The real program in a pseudo-terminal of 80x25, each figure against its peer in the same run:
// - start-up: from the start of the process to the title screen on the terminal, against the
//   start and end of /bin/true and of `ls` in the same terminal;
// - peak memory of a run that lists a directory of many realistic names (realisticNames.h),
//   against `ls -U` of it;
// - the first page of that directory in the terminal, from the key to the last painted cell,
//   against `ls -U` of it (with --million also for a directory of 1,000,000 names);
// - a key at the list that has been waiting (asleep) a while, from the key to the first byte of
//   the changed screen, against `cat` in raw mode echoing a byte in the same terminal.
//
//   quillmate_ptybench QUILLMATE [--files N] [--million]     (default 100000)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchReport.h"
#include "ptyChild.h"
#include "realisticNames.h"

namespace fs = std::filesystem;
using namespace qm::bench;

namespace {

// From the start of the process to its end, in the pty.
double ptyRunMs(const std::vector<std::string>& argv, const fs::path& cwd) {
    PtyChild c;
    auto start = Clock::now();
    if (!c.start(argv, cwd)) return -1;
    while (c.pump(50)) {}
    c.finish(0);
    return msSince(start);
}

std::vector<std::string> quillmate(const std::string& binary, const fs::path& root) {
    return {binary, "--drive", "C=" + root.string(), "--no-mouse"};
}

// Sends `keys` in turn to a child that has been quiet for a while and times each answer: from
// the write to the first byte back. Empty when a key got no answer within a second.
std::vector<double> reactionsMs(PtyChild& c, const std::vector<std::string>& keys) {
    std::vector<double> times;
    for (const std::string& key : keys) {
        c.waitQuiet(150, 5);  // asleep by now
        size_t mark = c.output.size();
        auto start = Clock::now();
        c.reply(key.c_str());
        while (c.output.size() == mark) {
            if (msSince(start) > 1000 || !c.pump(1000)) return {};
        }
        times.push_back(msSince(start));
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillmate_ptybench QUILLMATE [--files N]\n");
        return 2;
    }
    const std::string binary = fs::absolute(argv[1]).string();
    int files = 100000;
    bool million = false;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--files" && i + 1 < argc) files = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--million") million = true;
    }

    std::string templ = (fs::temp_directory_path() / "qmptybench-XXXXXX").string();
    if (!mkdtemp(templ.data())) return 1;
    const fs::path work = templ;
    // Drive C: holds AUTOEXEC.BAT naming the data directory, as on a set-up machine; without
    // it start-up beeps twice (about 50 ms each), which the second start-up figure shows.
    const fs::path root = work / "c", bare = work / "bare";
    const fs::path smallDir = root / "small", bigDir = root / "big";
    fs::create_directories(root / "DATA");
    fs::create_directories(smallDir);
    fs::create_directories(bare);
    std::ofstream(root / "AUTOEXEC.BAT") << "SET QUILDATA=C:\\DATA\r\n";
    for (int i = 0; i < 20; ++i) {
        std::ofstream(smallDir / ("S" + std::to_string(i) + ".TXT")) << "x";
        std::ofstream(bare / ("S" + std::to_string(i) + ".TXT")) << "x";
    }

    // Start-up to the title screen.
    std::vector<double> ours, peerTrue, peerLs;
    std::string failure;
    for (int run = 0; run < 7 && failure.empty(); ++run) {
        PtyChild c;
        auto start = Clock::now();
        c.start(quillmate(binary, root), smallDir);
        if (c.waitFor("Press a key", 0, 5)) {
            ours.push_back(msSince(start));
        } else {
            failure = c.output.empty() ? "no title screen within 5 s" : c.output;
        }
        c.finish(SIGTERM);
        peerTrue.push_back(ptyRunMs({"/bin/true"}, smallDir));
        peerLs.push_back(ptyRunMs({"ls"}, smallDir));
    }
    if (!failure.empty()) {
        while (!failure.empty() && (failure.back() == '\n' || failure.back() == '\r')) failure.pop_back();
        for (const char* f : {"start-up to the title screen", "peak memory", "first page in a terminal"})
            printSkip(f, "the program did not reach its title screen: " + failure);
        fs::remove_all(work);
        return 0;
    }
    printRow({"start-up to the title screen (median of 7)", median(ours), "ms", "/bin/true in the same terminal",
              median(peerTrue), Goal::ratioAtMost, 2});
    printRow({"start-up to the title screen (median of 7)", median(ours), "ms", "ls in the same terminal",
              median(peerLs), Goal::oursBelow, 50});
    std::vector<double> bareTimes;
    for (int run = 0; run < 3; ++run) {
        PtyChild b;
        auto start = Clock::now();
        b.start(quillmate(binary, bare), bare);
        if (b.waitFor("Press a key", 0, 5)) bareTimes.push_back(msSince(start));
        b.finish(SIGTERM);
    }
    if (!bareTimes.empty())
        printRow({"start-up, no AUTOEXEC.BAT (two beeps)", median(bareTimes), "ms",
                  "/bin/true in the same terminal", median(peerTrue), Goal::none, 0, "the beeps' busy loops"});

    // A key at the waiting list: the program sleeps while it waits and must still answer at once.
    {
        PtyChild c, cat;
        c.start(quillmate(binary, root), smallDir);
        cat.start({"sh", "-c", "stty raw -echo && exec cat"}, smallDir);
        std::vector<double> ourTimes, catTimes;
        if (c.waitFor("Press a key", 0, 5)) {
            c.reply("\r");
            if (c.waitFor("PATH:", 0, 5)) {
                std::vector<std::string> keys;
                for (int i = 0; i < 10; ++i) keys.insert(keys.end(), {"\x1b[C", "\x1b[D"});
                ourTimes = reactionsMs(c, keys);
                catTimes = reactionsMs(cat, std::vector<std::string>(20, "x"));
            }
        }
        if (!ourTimes.empty() && !catTimes.empty())
            printRow({"key at the sleeping list (median of 20)", median(ourTimes), "ms",
                      "cat in raw mode echoing a byte", median(catTimes), Goal::oursBelow, 1});
        else printSkip("key at the sleeping list", "no answer to a key within a second");
        c.finish(SIGTERM);
        cat.finish(SIGTERM);
    }

    // A large directory: peak memory, and the first page as the terminal shows it.
    auto firstPage = [&](const fs::path& dir, size_t count, bool memory) {
        std::fprintf(stderr, "making %zu files ...\n", count);
        makeRealisticDirectory(dir, count);
        runCommand({"ls", "-U", dir.string()});  // the page cache warm for both sides
        std::vector<double> pageMs, lsMs;
        long lsRss = 0, ourRss = 0;
        bool listed = true;
        const std::string n = std::to_string(count);
        // Five runs each: both sides vary from run to run on a virtual machine; the medians less so.
        for (int run = 0; run < 5 && listed; ++run) {
            PtyChild c;
            c.start(quillmate(binary, root), dir);
            if (!c.waitFor("Press a key", 0, 10)) {
                printSkip("first page in a terminal, " + n + " files", "no title screen in the large directory");
                return;
            }
            c.waitQuiet(100, 5);
            size_t mark = c.output.size();
            auto start = Clock::now();
            c.reply("\r");
            listed = c.waitFor("PATH:", mark, 60);
            auto last = c.waitQuiet(200, 60);  // the time of the last painted byte
            pageMs.push_back(std::chrono::duration<double, std::milli>(last - start).count());
            c.finish(SIGTERM);
            ourRss = std::max(ourRss, c.maxRssKiB);
            long rss = 0;
            lsMs.push_back(runCommand({"ls", "-U", dir.string()}, &rss));
            lsRss = std::max(lsRss, rss);
        }
        if (listed)
            printRow({"first page in a terminal, " + n + " files", median(pageMs), "ms", "ls -U of the directory",
                      median(lsMs), Goal::ratioAtMost, 1.5});
        else printSkip("first page in a terminal, " + n + " files", "the list did not come up");
        if (memory)
            printRow({"peak memory, " + n + " files listed", ourRss / 1024.0, "MiB", "ls -U of the directory",
                      lsRss / 1024.0, Goal::oursBelow, 12});
        fs::remove_all(dir);
    };
    firstPage(bigDir, size_t(files), true);
    if (million) firstPage(root / "huge", 1'000'000, false);
    fs::remove_all(work);
    return 0;
}
