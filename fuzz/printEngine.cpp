// One print pass over any file with any settings. The input's first bytes are the settings
// (flags, print mode, the twelve box replacement characters, a page to start at and a last
// page), the rest is the file. Nothing may crash or read outside a buffer, and the passes must
// agree with each other:
// - behind the header, the stream holds one form feed per finished page and one at the end
//   (imitation on), or only the closing one (imitation off): the page number the pass ends
//   on is the count;
// - print modes 1, 2 and 3 differ only in the line feeds they send (header off);
// - a pass from a start page, or over a page range, sends exactly the slice of the whole
//   printout that those pages are (header off, imitation on: pages end in form feeds).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/fuzzMachine.h"
#include "common/printSettings.h"
#include "print/printEngine.h"
#include "program/program.h"
#include "screen/screenOutput.h"

using namespace qm;

namespace {

// A printer that is always ready and keeps every byte.
struct CapturePrinter final : PrinterTarget {
    std::string* bytes;
    explicit CapturePrinter(std::string* into) : bytes(into) {}
    uint8_t status(uint64_t) override { return lptStatus::ready; }
    bool write(const uint8_t* data, size_t size) override {
        bytes->append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    void flush() override {}
    std::string describe() const override { return "fuzz capture"; }
};

struct Pass {
    std::string printed;
    PassResult result = PassResult::openFailed;
    uint32_t pageNumber = 0;
};

Pass runPass(const fuzz::PrintSettings& s) {
    Pass pass;
    fuzz::FuzzHost host;  // no keys: a pass that waits for one is halted
    MachineConfig config = fuzz::driveConfig(fuzz::scratchDrive(), host);
    config.printer = std::make_unique<CapturePrinter>(&pass.printed);
    {
        Machine machine(std::move(config));
        auto program = std::make_unique<Program>(machine, s.build);
        Program& p = *program;
        detectVideo(p);
        fuzz::applyPrintSettings(p, s);
        try {
            pass.result = printFile(p);
        } catch (const MachineHalt&) {
            fuzz::fail("the pass waited for a key with a ready printer");
        }
        pass.pageNumber = p.print.pageNumber;
    }  // the machine hands the last bytes to the printer when it stops
    return pass;
}

size_t countOf(const std::string& s, char c) {
    size_t n = 0;
    for (char x : s) n += x == c;
    return n;
}

std::string without(std::string s, char c) {
    std::erase(s, c);
    return s;
}

// Where the n-th form feed ends (just after it); npos when there are fewer.
size_t afterFormFeed(const std::string& s, size_t n) {
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        at = s.find('\f', at);
        if (at == std::string::npos) return at;
        ++at;
    }
    return at;
}

constexpr size_t settingsBytes = fuzz::printSettingsBytes + 3;  // and the page range

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < settingsBytes) return 0;
    fuzz::PrintSettings s = fuzz::readPrintSettings(data);
    uint16_t first = data[fuzz::printSettingsBytes] % 8, pages = data[fuzz::printSettingsBytes + 1] % 4;
    fuzz::writeHostFile(fuzz::scratchDrive() / "TEXT.TXT",
                        std::string(reinterpret_cast<const char*>(data + settingsBytes), size - settingsBytes));

    // The pass with the input's settings.
    Pass whole = runPass(s);
    if (whole.result != PassResult::endOfFile) fuzz::fail("a pass over a readable file did not end at its end");
    // The header's frame may translate into form feeds (user box characters of 0Ch): count
    // the page ends behind it. Its six lines are 402 bytes (the machine's dates are valid).
    constexpr size_t headerBytes = 5 * 80 + 2;
    if (s.headerOff == 0 && whole.printed.size() <= headerBytes) fuzz::fail("the header is short");
    size_t feeds = countOf(whole.printed.substr(s.headerOff == 0 ? headerBytes : 0), '\f');
    if (whole.printed.empty() || whole.printed.back() != '\f') fuzz::fail("the pass did not end with a form feed");
    if (feeds != (s.imitateSkip ? whole.pageNumber : 1u))
        fuzz::fail("the form feeds do not match the pages counted");

    // The three modes, without line numbers and page ends, send the same bytes but line feeds.
    fuzz::PrintSettings plain = s;
    plain.lineNumbers = 0;
    plain.imitateSkip = 0;
    plain.headerOff = 1;  // the header's time is the real clock's, which may turn between passes
    std::string modes[3];
    for (int m = 0; m < 3; ++m) {
        plain.printMode = uint8_t(m + 1);
        modes[m] = runPass(plain).printed;
    }
    if (without(modes[0], '\n') != without(modes[1], '\n') || without(modes[1], '\n') != without(modes[2], '\n'))
        fuzz::fail("the print modes differ in more than line feeds");
    if (countOf(modes[0], '\n') < countOf(modes[1], '\n') || countOf(modes[1], '\n') < countOf(modes[2], '\n'))
        fuzz::fail("a print mode sends more line feeds than the one before it");

    // Start page and page range against the whole printout, pages ended by form feeds.
    fuzz::PrintSettings paged = s;
    paged.headerOff = 1;
    paged.imitateSkip = 1;
    std::string full = runPass(paged).printed;
    if (first >= 2) {
        fuzz::PrintSettings from = paged;
        from.startPage = first;
        size_t start = afterFormFeed(full, first - 1u);
        std::string expected = start == std::string::npos ? std::string() : full.substr(start);
        if (runPass(from).printed != expected) fuzz::fail("a start page does not print the rest of the printout");
    }
    fuzz::PrintSettings range = paged;
    range.startPage = first;
    range.lastPage = uint16_t(std::max<uint16_t>(first, 1) + pages);
    range.pageRangeMode = true;
    Pass ranged = runPass(range);
    size_t start = first >= 2 ? afterFormFeed(full, first - 1u) : 0;
    size_t end = afterFormFeed(full, range.lastPage);
    std::string expected = start == std::string::npos ? std::string()
                           : end == std::string::npos ? full.substr(start)
                                                      : full.substr(start, end - start);
    // A range whose last page is finished ends there, without the closing form feed.
    if (ranged.printed != expected) fuzz::fail("a page range does not print its slice of the printout");
    if ((ranged.result == PassResult::rangeComplete) != (end != std::string::npos && end < full.size()))
        fuzz::fail("a page range ended at the wrong place");

    // And once with the header on, from the start page, for what it reaches.
    fuzz::PrintSettings headed = range;
    headed.headerOff = 0;
    runPass(headed);
    return 0;
}
