// The virtual printer's rendering beside its peer in the same run: quillmate-prn2pdf on the
// byte stream of a 10 MB text as printed with the default codes (start codes, the lines with
// CR LF, the perforation skip doing the page breaks, a form feed and the End code at the end),
// against enscript turning the same text into PostScript.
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

} // namespace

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
    std::ofstream(dir / "job.prn", std::ios::binary) << "\x1b@\x1b" "CB\x1bN\x06" << body << "\x0c\x1b@";

    std::vector<double> ours, peer;
    for (int run = 0; run < 3; ++run) {
        ours.push_back(runCommand({build + "/quillmate-prn2pdf", (dir / "job.prn").string(), (dir / "job.pdf").string()}));
        peer.push_back(runCommand({"enscript", "-q", "-p", (dir / "text.ps").string(), (dir / "text.txt").string()}));
    }
    fs::remove_all(dir);
    if (maxOf(ours) < 0 || maxOf(peer) < 0 || *std::min_element(ours.begin(), ours.end()) < 0 ||
        *std::min_element(peer.begin(), peer.end()) < 0) {
        printSkip("render a 10 MB print job to PDF", "quillmate-prn2pdf or enscript failed");
        return 1;
    }
    printRow({"render a 10 MB print job to PDF", median(ours), "ms", "enscript -p, same text to PostScript",
              median(peer), Goal::ratioAtMost, 1.0, ""});
    return 0;
}
