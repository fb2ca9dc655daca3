// The text viewer on the test machine, each figure beside a peer measured in the same run:
// - the first page of a 46000-byte text, from the View menu's V to the finished page (the size
//   test, the one read, the page written cell by cell), against reading the same file whole
//   with open, read and close;
// - End in it (every line counted from the start, the last page found and drawn), against the
//   same peer.
//
//   quillmate_viewerbench [--header]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "benchReport.h"
#include "support/testMachine.h"

using namespace qm;
using namespace qm::bench;

namespace {

constexpr size_t textSize = 46000;

std::string text() {
    std::string s;
    char line[96];
    for (int i = 1; s.size() < textSize; ++i) {
        std::snprintf(line, sizeof line, "Line %05d: a line of text as a text file holds them, %d\r\n", i, i * 7);
        s += line;
    }
    s.resize(textSize);
    return s;
}

double readWhole(const std::string& path) {
    static char buffer[textSize];
    auto start = std::chrono::steady_clock::now();
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    double ms = msSince(start);
    return got == ssize_t(textSize) ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--header") printHeader();

    test::TestMachine t;
    t.writeFile("TEXT.TXT", text());
    const std::string path = (t.root() / "TEXT.TXT").string();
    t.startQuillmate();
    t.press("space");
    t.settle();

    std::vector<double> firstPage, end, peer;
    bool shown = true;
    for (int run = 0; run < 21 && shown; ++run) {
        t.type("v");
        auto start = std::chrono::steady_clock::now();
        t.type("v");
        firstPage.push_back(msSince(start));
        shown = t.rowText(0).rfind("Line 00001", 0) == 0;
        start = std::chrono::steady_clock::now();
        t.press("End");
        end.push_back(msSince(start));
        shown = shown && t.rowText(0).rfind("Line 00001", 0) != 0;
        t.press("esc");
        peer.push_back(readWhole(path));
    }
    if (!shown) {
        printSkip("viewer first page, 46000 bytes", "the viewer did not show the text");
        printSkip("viewer End, 46000 bytes", "the viewer did not show the text");
        return 0;
    }
    printRow({"viewer first page, 46000 bytes (median)", median(firstPage), "ms", "open, read, close of the file",
              median(peer), Goal::oursBelow, 5});
    printRow({"viewer End, 46000 bytes (median)", median(end), "ms", "open, read, close of the file", median(peer),
              Goal::oursBelow, 5});
    return 0;
}
