// Printing, each figure against its peer in the same run, on one generated text file (CR LF
// lines of varied length, runs of blank lines, tabs, box characters, form feeds and escape
// sequences; made here with a fixed seed):
// - one print pass of the file to a capture file with the header and line numbers on, against
//   `pr -n -l 66` of the file to a file;
// - the whole print job on the test machine, from the key that confirms the file to the list
//   waiting again, the same settings, the same peer;
// - the same job of the real program in a terminal (a pty), to the last byte in the capture
//   file: the progress window on the terminal must not slow it down;
// - redirect in print mode 3 into a file, against `cat` of the file to a file;
// - the page-count preview of each print mode, against `cat` of the file, and the slowest of
//   the three against `wc -l` of the file;
// - the peak memory of printing the large file against printing a 1 MB one (one buffer of
//   46000 bytes, whatever the file's size).
// Each print, redirect and count runs in a child process of this benchmark (`--print FILE
// CAPTURE`, `--redirect FILE OUTPUT`, `--count FILE MODE`), so its time and peak memory are its
// own. `--generate FILE MB` only writes the text, and `--repeat N` before a child's option does
// its work N times and prints the fastest time, for measuring and profiling a child by hand.
//
//   quillmate_printbench [--header] [--mb N] [--binary QUILLMATE]     (default 100 MB)
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "benchReport.h"
#include "ptyChild.h"
#include "machine/machine.h"
#include "printertargets/printerTargets.h"
#include "print/print.h"
#include "print/printEngine.h"
#include "print/redirectCopy.h"
#include "program/program.h"
#include "screen/screenOutput.h"
#include "support/testMachine.h"

namespace fs = std::filesystem;
using namespace qm;
using namespace qm::bench;

namespace {

fs::path makeWorkDir() {
    std::string templ = (fs::temp_directory_path() / "qmprintbench-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return templ;
}

// Text of about `bytes` bytes: mostly words, now and then a run of blank lines, a tabbed
// line, a line of box drawing, a form feed or an escape sequence.
void generateText(const fs::path& path, size_t bytes) {
    std::mt19937 rng(20261223);
    std::ofstream out(path, std::ios::binary);
    std::string line;
    size_t written = 0;
    static const char* const words[] = {"the",  "printer", "line", "of",     "text", "Quillmate",
                                        "page", "and",     "a",    "header", "form", "feed"};
    while (written < bytes) {
        line.clear();
        unsigned kind = rng() % 100;
        if (kind < 8) {
            line = std::string(1 + rng() % 4, ' ');  // blank lines, some with spaces
            line.clear();
            for (unsigned n = 1 + rng() % 5; n > 0; --n) line += "\r\n";
        } else if (kind < 12) {
            line = "\t\tcolumn\tvalue\t" + std::to_string(rng() % 1000) + "\r\n";
        } else if (kind < 15) {
            line = "\xda" + std::string(20 + rng() % 40, '\xc4') + "\xbf\r\n\xb3 box \xb3\r\n";
        } else if (kind < 16) {
            line = "\f";
        } else if (kind < 18) {
            // clang-format would put each of two adjacent literals on a line of its own: the first
            // ends a hex escape.
            // clang-format off
            line = "\x1b" "E bold \x1b" "F normal\r\n";
            // clang-format on
        } else {
            unsigned length = rng() % 120;
            while (line.size() < length) {
                line += words[rng() % 12];
                line += ' ';
            }
            line += "\r\n";
        }
        out << line;
        written += line.size();
    }
}

// A host for one pass: nothing to wait for, no keys.
struct PassHost final : Host {
    void idle(Machine&) override {}
    void busy(Machine&) override {}
    void spin(Machine&, uint32_t) override {}
    void beep(Machine&) override {}
};

// A child's program: drive C: is the file's directory, currentFileName the file, the printer
// (if any) the capture file.
int onProgram(const fs::path& file, const std::string& printer, const std::function<int(Program&)>& body) {
    PassHost host;
    MachineConfig config;
    config.drives = {{'C', file.parent_path().string()}};
    if (!printer.empty()) config.printer = makePrinterTarget(printer);
    config.host = &host;
    Machine machine(std::move(config));
    auto program = std::make_unique<Program>(machine, Build::biosPrinter);
    Program& p = *program;
    detectVideo(p);
    std::snprintf(p.print.currentFileName, sizeof p.print.currentFileName, "%s", file.filename().string().c_str());
    return body(p);
}

// The children: one print pass to the capture file with the header and line numbers on; the
// redirect copy loop in mode 3 into `output` (a name on the same drive), its room reserved as
// the job does; one page count.
int printOnce(const fs::path& file, const fs::path& capture) {
    return onProgram(file, capture.string(), [](Program& p) {
        p.settings.headerOff = 0;
        p.settings.lineNumbers = 1;
        return printFile(p) == PassResult::endOfFile ? 0 : 1;
    });
}

int redirectOnce(const fs::path& file, const fs::path& output) {
    return onProgram(file, "", [&](Program& p) {
        p.settings.printMode = 3;
        Dos& dos = p.m.dos();
        DosResult made = dos.create(output.filename().string().c_str(), 0);
        if (!made.ok()) return 1;
        // The room for the input first, as the job takes it (its writes are gathered then).
        Dos::FileState input;
        if (!dos.stateOf(p.print.currentFileName, input).ok() ||
            !dos.reserve(made.ax, uint32_t(std::min<uint64_t>(input.size, UINT32_MAX))).ok())
            return 1;
        bool open = true;
        redirectCopy(p, made.ax, open);
        if (open) p.m.dos().close(made.ax);
        return open ? 0 : 1;
    });
}

int countOnce(const fs::path& file, uint8_t mode) {
    return onProgram(file, "", [&](Program& p) { return countPages(p, mode) > 1 ? 0 : 1; });
}

// The print job of the real program on the test machine: the file alone in the root of C:,
// line numbers switched on in the list (Ctrl-N), P opens the print menu, P starts the job, and
// the time runs from the Enter that confirms the file to the list waiting again.
double timeJob(const fs::path& file, const fs::path& capture) {
    test::TestMachineOptions o;
    o.printerTarget = capture.string();
    test::TestMachine t(o);
    fs::path inside = t.root() / file.filename();  // the only entry: the list cursor is on it
    fs::create_hard_link(file, inside);
    t.startQuillmate();
    t.press("space");
    t.settle();
    t.press("Ctrl-N");
    t.press("p");
    t.press("p");
    if (t.rowText(5).find(file.filename().string()) == std::string::npos) return -1;
    auto start = std::chrono::steady_clock::now();
    t.press("Enter");
    double ms = msSince(start);
    return fs::exists(capture) && fs::file_size(capture) > fs::file_size(file) ? ms : -1;
}

// The same job of the real program in a terminal: the file alone on drive C:, the capture
// file as its printer; the time runs from the Enter that confirms the file to the last byte
// that reaches the capture file.
double timeJobInTerminal(const std::string& binary, const fs::path& file, const fs::path& work) {
    fs::path root = work / "terminal", capture = work / "terminal.prn";
    fs::remove_all(root);
    fs::remove(capture);
    fs::create_directories(root);
    fs::create_hard_link(file, root / file.filename());
    PtyChild c;
    if (!c.start({binary, "--drive", "C=" + root.string(), "--no-mouse", "--printer", capture.string()}, root))
        return -1;
    double ms = -1;
    if (c.waitFor("Press a key", 0, 10)) {
        c.reply("\r");
        c.waitQuiet(300, 10);
        c.reply("\x0e");  // Ctrl-N: line numbers on
        c.waitQuiet(200, 10);
        size_t mark = c.output.size();
        c.reply("p");  // the print menu
        if (!c.waitFor("[P]rint", mark, 10)) return c.finish(SIGTERM), -1;
        c.waitQuiet(200, 10);
        c.reply("p");  // the job: its start codes reach the capture while it asks for the file
        std::error_code ec;
        for (auto asked = Clock::now(); fs::file_size(capture, ec) == 0 || ec;) {
            if (msSince(asked) > 10000 || !c.pump(5)) return c.finish(SIGTERM), -1;
        }
        c.waitQuiet(200, 10);
        auto start = Clock::now(), last = start;
        c.reply("\r");
        uintmax_t size = 0;
        while (msSince(last) < 1000 && msSince(start) < 600000) {
            if (!c.pump(5)) break;
            uintmax_t now = fs::file_size(capture, ec);
            if (!ec && now != size) {
                size = now;
                last = Clock::now();
            }
        }
        if (size > fs::file_size(file)) ms = std::chrono::duration<double, std::milli>(last - start).count();
    }
    c.finish(SIGTERM);
    return ms;
}

// A child's work `times` times over; with more than one, the fastest time goes to stderr (a
// figure steadier than one run's on a busy machine).
int repeated(int times, const std::function<int()>& work) {
    double fastest = 0;
    for (int run = 0; run < times; ++run) {
        auto start = std::chrono::steady_clock::now();
        if (int failed = work()) return failed;
        double ms = msSince(start);
        fastest = run == 0 ? ms : std::min(fastest, ms);
    }
    if (times > 1) std::fprintf(stderr, "fastest of %d: %.2f ms\n", times, fastest);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool header = false;
    size_t mb = 100;
    int repeat = 1;
    std::string binary;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--print") && i + 2 < argc)
            return repeated(repeat, [&] {
                fs::remove(argv[i + 2]);  // the capture file takes every job's bytes
                return printOnce(argv[i + 1], argv[i + 2]);
            });
        if (!std::strcmp(argv[i], "--redirect") && i + 2 < argc)
            return repeated(repeat, [&] {
                fs::remove(argv[i + 2]);
                return redirectOnce(argv[i + 1], argv[i + 2]);
            });
        if (!std::strcmp(argv[i], "--count") && i + 2 < argc)
            return repeated(repeat, [&] { return countOnce(argv[i + 1], uint8_t(std::atoi(argv[i + 2]))); });
        if (!std::strcmp(argv[i], "--generate") && i + 2 < argc) {
            generateText(argv[i + 1], size_t(std::strtoul(argv[i + 2], nullptr, 10)) << 20);
            return 0;
        }
        if (!std::strcmp(argv[i], "--header")) header = true;
        if (!std::strcmp(argv[i], "--mb") && i + 1 < argc) mb = std::strtoul(argv[++i], nullptr, 10);
        if (!std::strcmp(argv[i], "--binary") && i + 1 < argc) binary = fs::absolute(argv[++i]).string();
    }
    if (header) printHeader();

    fs::path work = makeWorkDir();
    fs::path big = work / "BIG.TXT", small = work / "SMALL.TXT";
    generateText(big, mb << 20);
    generateText(small, 1 << 20);
    std::string self = fs::read_symlink("/proc/self/exe").string();

    std::vector<double> ours, peers;
    long bigRss = 0, smallRss = 0;
    for (int run = 0; run < 3; ++run) {
        fs::remove(work / "capture.prn");
        ours.push_back(runCommand({self, "--print", big.string(), (work / "capture.prn").string()}, &bigRss));
        peers.push_back(
            runCommand({"sh", "-c", "pr -n -l 66 \"$0\" > \"$1\"", big.string(), (work / "pr.out").string()}));
    }
    fs::remove(work / "capture.prn");
    runCommand({self, "--print", small.string(), (work / "capture.prn").string()}, &smallRss);
    std::vector<double> jobs;
    for (int run = 0; run < 3; ++run) {
        fs::remove(work / "capture.prn");
        jobs.push_back(timeJob(big, work / "capture.prn"));
    }
    std::string what = "print " + std::to_string(mb) + " MB, header + numbers";
    if (maxOf(ours) < 0) {
        printSkip(what, "the print pass failed");
    } else {
        printRow({what, median(ours), "ms", "pr -n -l 66 to a file", median(peers), Goal::ratioAtMost, 0.5});
        std::vector<double> sorted = jobs;
        if (*std::min_element(sorted.begin(), sorted.end()) < 0)
            printSkip("print job " + std::to_string(mb) + " MB, test machine", "the job did not print the file");
        else
            printRow({"print job " + std::to_string(mb) + " MB, test machine", median(jobs), "ms",
                      "pr -n -l 66 to a file", median(peers), Goal::ratioAtMost, 0.5});
        double growth = (bigRss - smallRss) / 1024.0;
        char note[64];
        std::snprintf(note, sizeof note, "%s: %.2f MiB more (< 1 MiB)", growth < 1 ? "met" : "MISSED", growth);
        if (!binary.empty()) {
            std::vector<double> terminal;
            for (int run = 0; run < 3; ++run) terminal.push_back(timeJobInTerminal(binary, big, work));
            if (*std::min_element(terminal.begin(), terminal.end()) < 0)
                printSkip("print job " + std::to_string(mb) + " MB, terminal", "the job did not print the file");
            else
                printRow({"print job " + std::to_string(mb) + " MB, terminal", median(terminal), "ms",
                          "pr -n -l 66 to a file", median(peers), Goal::ratioAtMost, 0.5});
        }
        std::vector<double> redirects, cats, counts[3], catsNull, lineCounts;
        for (int run = 0; run < 3; ++run) {
            fs::remove(work / "OUT.TXT");
            redirects.push_back(runCommand({self, "--redirect", big.string(), (work / "OUT.TXT").string()}));
            cats.push_back(
                runCommand({"sh", "-c", "cat \"$0\" > \"$1\"", big.string(), (work / "cat.out").string()}));
            for (int m = 0; m < 3; ++m)
                counts[m].push_back(runCommand({self, "--count", big.string(), std::to_string(m + 1)}));
            catsNull.push_back(runCommand({"cat", big.string()}));
            lineCounts.push_back(runCommand({"wc", "-l", big.string()}));
        }
        fs::remove(work / "OUT.TXT");
        if (*std::min_element(redirects.begin(), redirects.end()) < 0)
            printSkip("redirect " + std::to_string(mb) + " MB, mode 3", "the redirect failed");
        else
            printRow({"redirect " + std::to_string(mb) + " MB, mode 3", median(redirects), "ms",
                      "cat of the file to a file", median(cats), Goal::ratioAtMost, 2});
        for (int m = 0; m < 3; ++m) {
            std::string figure = "preview count " + std::to_string(mb) + " MB, mode " + std::to_string(m + 1);
            if (*std::min_element(counts[m].begin(), counts[m].end()) < 0) printSkip(figure, "the count failed");
            else
                printRow(
                    {figure, median(counts[m]), "ms", "cat of the file", median(catsNull), Goal::ratioAtMost, 3});
        }
        // The preview counts the pages of each of the three modes: the slowest count against
        // counting the lines.
        if (*std::min_element(counts[0].begin(), counts[0].end()) >= 0 &&
            *std::min_element(counts[1].begin(), counts[1].end()) >= 0 &&
            *std::min_element(counts[2].begin(), counts[2].end()) >= 0)
            printRow({"preview " + std::to_string(mb) + " MB, slowest of three modes",
                      std::max({median(counts[0]), median(counts[1]), median(counts[2])}), "ms",
                      "wc -l of the file", median(lineCounts), Goal::ratioAtMost, 2});
        printRow({"peak memory printing " + std::to_string(mb) + " MB", bigRss / 1024.0, "MiB",
                  "the same printing 1 MB", smallRss / 1024.0, Goal::none, 0, note});
    }
    fs::remove_all(work);
    return 0;
}
