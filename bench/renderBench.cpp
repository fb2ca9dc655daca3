// The virtual printer's rendering beside its peers in the same run: quillmate-prn2pdf on the
// byte stream of a 10 MB text as printed with the default codes (start codes, the lines with
// CR LF, the perforation skip doing the page breaks, a form feed and the End code at the end),
// against enscript turning the same text into PostScript; the PDF's size against what
// enscript and ps2pdf make of the text; and the peak memory of a 100 MB job, of streams that
// strike the same cells over and over and of a million pages, against a fixed bound.
//
//   quillmate_renderbench BUILD_DIR [--header]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "benchReport.h"

using namespace qm::bench;
namespace fs = std::filesystem;

namespace {

constexpr size_t textSize = 10'000'000;
constexpr double memoryBoundMiB = 64;

// Lines of 0 to 79 characters: words, numbers, now and then a box line or a tab.
std::string text() {
    std::mt19937 random(1989);
    std::string s;
    s.reserve(textSize + 100);
    while (s.size() < textSize) {
        const int kind = int(random() % 20);
        if (kind == 0) {
            s += "\r\n";
        } else if (kind == 1) {
            s += "\xc9" + std::string(40, '\xcd') + "\xbb\r\n";
        } else {
            std::string line;
            const size_t length = random() % 80;
            while (line.size() < length) {
                line += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
                if (random() % 6 == 0) line += random() % 10 == 0 ? '\t' : ' ';
            }
            line.resize(length);
            s += line + "\r\n";
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillmate_renderbench BUILD_DIR [--header]\n");
        return 2;
    }
    const std::string build = argv[1];
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == "--header") printHeader();

    char templ[] = "/tmp/qmrender-XXXXXX";
    if (!mkdtemp(templ)) return 1;
    const fs::path dir = templ;
    const std::string body = text();
    std::ofstream(dir / "text.txt", std::ios::binary) << body;
    // clang-format would put each of two adjacent literals on a line of its own: the first ends a
    // hex escape.
    // clang-format off
    std::ofstream(dir / "job.prn", std::ios::binary) << "\x1b@\x1b" "CB\x1bN\x06" << body << "\x0c\x1b@";
    // clang-format on

    const std::string prn2pdf = build + "/quillmate-prn2pdf";
    std::vector<double> ours, peer;
    long rss = 0, peakRss = 0;
    for (int run = 0; run < 3; ++run) {
        ours.push_back(runCommand({prn2pdf, (dir / "job.prn").string(), (dir / "job.pdf").string()}, &rss));
        peakRss = std::max(peakRss, rss);
        peer.push_back(
            runCommand({"enscript", "-q", "-p", (dir / "text.ps").string(), (dir / "text.txt").string()}));
    }
    if (maxOf(ours) < 0 || maxOf(peer) < 0 || *std::min_element(ours.begin(), ours.end()) < 0 ||
        *std::min_element(peer.begin(), peer.end()) < 0) {
        printSkip("render a 10 MB print job to PDF", "quillmate-prn2pdf or enscript failed");
        fs::remove_all(dir);
        return 1;
    }
    printRow({"render a 10 MB print job to PDF", median(ours), "ms", "enscript -p, same text to PostScript",
              median(peer), Goal::ratioAtMost, 0.5, ""});
    printRow({"peak memory, rendering a 10 MB job", double(peakRss) / 1024, "MiB", "a fixed bound", memoryBoundMiB,
              Goal::oursBelow, memoryBoundMiB, ""});

    // The file's size: enscript's PostScript through ghostscript's ps2pdf is the usual way to
    // a PDF of a text file.
    const double size = double(fs::file_size(dir / "job.pdf")) / (1 << 20);
    if (runCommand({"sh", "-c", "enscript -q -p - text.txt | ps2pdf - text.pdf"}, nullptr, dir.string()) < 0) {
        printSkip("size of the PDF of a 10 MB job", "enscript | ps2pdf failed");
    } else {
        printRow({"size of the PDF of a 10 MB job", size, "MiB", "enscript | ps2pdf, same text",
                  double(fs::file_size(dir / "text.pdf")) / (1 << 20), Goal::ratioAtMost, 1.0, ""});
    }

    // Memory that stays flat: ten times the job, and 40 MB that strike the same places again
    // and again (a line written over with CR alone; a character and a backspace).
    {
        std::ofstream big(dir / "big.prn", std::ios::binary);
        // As above: adjacent literals after a hex escape.
        // clang-format off
        big << "\x1b@\x1b" "CB\x1bN\x06";
        // clang-format on
        for (int i = 0; i < 10; ++i) big << body;
        big << "\x0c\x1b@";
    }
    {
        std::ofstream lines(dir / "overprinted.prn", std::ios::binary);
        std::mt19937 random(7);
        std::string line(70, ' ');
        for (size_t written = 0; written < 2 * textSize; written += line.size() + 1) {
            for (char& c : line) c = "abcdefghij "[random() % 11];
            lines << line << '\r';
        }
        std::ofstream strikes(dir / "struck.prn", std::ios::binary);
        std::string pairs;
        for (size_t i = 0; i < (1 << 19); ++i) pairs += "A\b";
        for (size_t written = 0; written < 4 * textSize; written += pairs.size()) strikes << pairs;
        std::ofstream forms(dir / "forms.prn", std::ios::binary);
        for (int i = 0; i < 1'000'000; ++i) forms << "A\x0c";
    }
    struct Flat {
        const char* figure;
        const char* file;
    };
    const Flat flats[] = {
        {"peak memory, rendering a 100 MB job", "big"},
        {"peak memory, 20 MB on one line (CR only)", "overprinted"},
        {"peak memory, 40 MB of A and backspace", "struck"},
        {"peak memory, a million pages of one letter", "forms"},
    };
    for (const Flat& f : flats) {
        long kib = 0;
        const double ms = runCommand({prn2pdf, (dir / (std::string(f.file) + ".prn")).string(),
                                      (dir / (std::string(f.file) + ".pdf")).string()},
                                     &kib);
        if (ms < 0) {
            printSkip(f.figure, "quillmate-prn2pdf failed");
            continue;
        }
        printRow({f.figure, double(kib) / 1024, "MiB", "a fixed bound", memoryBoundMiB, Goal::oursBelow,
                  memoryBoundMiB, ""});
    }
    fs::remove_all(dir);
    return 0;
}
