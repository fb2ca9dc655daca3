// The page-count preview against printing, over any file with any settings. The input's first
// bytes are the settings (flags, print mode, the twelve box replacement characters), the rest
// is the file. Nothing may crash or read outside a buffer, and for each print mode the count
// of countPages is the page number that a print pass of the same file with the same settings
// ends on.
//
// Where the rules themselves make the two differ, the comparison is left out (the run still
// has to survive):
// - modes 2 and 3 with the filter on and a control character in the file: printing filters
//   before the blank-line rule, the preview after it, so there a filtered control character
//   ends a run of blank lines in the preview and not in print;
// - user box graphics whose replacement characters are control characters or blanks: printing
//   counts the translated bytes, the preview the file's own (it does not translate).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/fuzzMachine.h"
#include "common/printSettings.h"
#include "print/print.h"
#include "print/printEngine.h"
#include "program/program.h"
#include "screen/screenOutput.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

// A printer that is always ready and throws the bytes away.
struct NullPrinter final : PrinterTarget {
    uint8_t status(uint64_t) override { return lptStatus::ready; }
    bool write(const uint8_t*, size_t) override { return true; }
    void flush() override {}
    std::string describe() const override { return "fuzz null printer"; }
};

// Runs `body` on a program with the settings and TEXT.TXT as currentFileName.
template <typename Body>
void onProgram(fuzz::PrintSettings s, uint8_t mode, Body body) {
    fuzz::FuzzHost host;  // no keys: a run that waits for one is halted
    MachineConfig config = fuzz::driveConfig(fuzz::scratchDrive(), host);
    config.printer = std::make_unique<NullPrinter>();
    Machine machine(std::move(config));
    auto program = std::make_unique<Program>(machine, Build::biosPrinter);
    Program& p = *program;
    detectVideo(p);
    s.printMode = mode;
    fuzz::applyPrintSettings(p, s);  // from page 1
    try {
        body(p);
    } catch (const MachineHalt&) {
        fuzz::fail("a count or a pass waited for a key");
    }
}

constexpr size_t settingsBytes = fuzz::printSettingsBytes;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < settingsBytes) return 0;
    const fuzz::PrintSettings s = fuzz::readPrintSettings(data);  // its build and mode unused
    std::string file(reinterpret_cast<const char*>(data + settingsBytes), size - settingsBytes);
    fuzz::writeHostFile(fuzz::scratchDrive() / "TEXT.TXT", file);

    bool controls = false;
    for (char c : file) {
        uint8_t b = uint8_t(c);
        if (b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D && b != 0x0C) controls = true;
    }
    bool oddBoxes = false;
    for (uint8_t b : s.boxChars) oddBoxes = oddBoxes || b <= 0x20;

    for (uint8_t mode = 1; mode <= 3; ++mode) {
        uint32_t counted = 0, printed = 0;
        onProgram(s, mode, [&](Program& p) { counted = countPages(p, mode); });
        onProgram(s, mode, [&](Program& p) {
            if (printFile(p) != PassResult::endOfFile)
                fuzz::fail("a pass over a readable file did not end at its end");
            printed = p.print.pageNumber;
        });
        bool rulesDiffer = (mode != 1 && s.filterControls == 1 && controls) ||
                           (s.userBoxGraphics == 1 && oddBoxes);
        if (!rulesDiffer && counted != printed)
            fuzz::fail("the preview's count is not the page that printing ends on");
    }
    return 0;
}
