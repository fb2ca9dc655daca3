// Copying one large file with F, C on the test machine, from the Enter that ends the target
// path to the list shown again, against `cp` of the same file on the same file system, each
// the median of five runs in this same process, taking turns at going first (the one that
// follows the other's file being removed pays for the pages that frees).
//
//   quillmate_copybench [--mib N]     (default 256)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchReport.h"
#include "support/testMachine.h"

namespace fs = std::filesystem;
using namespace qm;
using namespace qm::bench;

namespace {

void writeBigFile(const fs::path& path, uint64_t bytes) {
    std::vector<char> block(1 << 20);
    uint32_t seed = 12345;
    for (char& c : block) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    std::ofstream out(path, std::ios::binary);
    for (uint64_t done = 0; done < bytes; done += block.size())
        out.write(block.data(), std::streamsize(std::min<uint64_t>(block.size(), bytes - done)));
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t mib = 256;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--mib" && i + 1 < argc) mib = std::strtoull(argv[++i], nullptr, 10);
    const uint64_t bytes = mib << 20;
    const std::string figure = "copy of a " + std::to_string(mib) + " MiB file with F, C";
    constexpr int runs = 5;

    test::TestMachineOptions options;
    options.startDir = "\\WORK";
    test::TestMachine t(options);
    const fs::path source = t.root() / "WORK" / "BIG.BIN";
    const fs::path ours = t.root() / "OUT" / "BIG.BIN", theirs = t.root() / "PEER" / "BIG.BIN";
    fs::create_directories(ours.parent_path());
    fs::create_directories(theirs.parent_path());
    writeBigFile(source, bytes);

    t.startQuillmate();
    t.press("space");
    t.settle();
    std::vector<double> oursMs, peerMs;
    auto copyOurs = [&]() -> bool {
        // The list in \WORK: ".", "..", BIG.BIN.
        t.press("Home");
        t.press("Right");
        t.press("Right");
        t.press("space");
        t.press("f");
        t.press("c");
        t.type("\\OUT");
        auto start = std::chrono::steady_clock::now();
        t.press("Enter");
        oursMs.push_back(msSince(start));
        std::error_code ec;
        bool whole = fs::file_size(ours, ec) == bytes;
        fs::remove(ours, ec);
        return whole;
    };
    auto copyTheirs = [&]() -> bool {
        double ms = runCommand({"cp", source.string(), theirs.string()});
        std::error_code ec;
        fs::remove(theirs, ec);
        if (ms < 0) return false;
        peerMs.push_back(ms);
        return true;
    };
    for (int run = 0; run < runs; ++run) {
        bool oursFirst = run % 2 == 0;
        if (!(oursFirst ? copyOurs() : copyTheirs()) || !(oursFirst ? copyTheirs() : copyOurs())) {
            printSkip(figure, "a copy did not arrive whole or cp did not run");
            return 1;
        }
    }
    printRow({figure + " (median of 5)", median(oursMs), "ms", "cp of it, same file system", median(peerMs),
              Goal::ratioAtMost, 1.5});
    return 0;
}
