// The redirect job's copy loop over any file with any settings. The input's first bytes are
// the settings (flags, print mode, the twelve box replacement characters), the rest is the
// file. Nothing may crash or read outside a buffer, and the output, made chunk by chunk of
// 23000 bytes, must be what the same rules give over the whole file at once: where the chunk
// borders fall changes nothing (a dropped CR's LF in the next chunk included).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/fuzzMachine.h"
#include "print/outputTranslation.h"
#include "print/redirectCopy.h"
#include "program/program.h"
#include "screen/screenOutput.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

// The rules over the whole file: translation, form feeds, in modes 2 and 3 the blank runs
// counted by CRs (a dropped CR takes the LF right behind it along), then the filter.
std::string wholeFile(const Program& p, const std::string& in) {
    const SettingsBlock& s = p.settings;
    std::string out;
    unsigned run = 0;
    bool dropLf = false;
    for (char c : in) {
        uint8_t b = uint8_t(c);
        if (dropLf) {
            dropLf = false;
            if (b == textByte::lf) continue;
        }
        if (s.userBoxGraphics == 1) b = translateBoxChar(p, b);
        if (b == textByte::formFeed) continue;
        if (s.printMode == 2 || s.printMode == 3) {
            if (b == textByte::cr) {
                run = run < 255 ? run + 1 : run;
                if (blankLineDropped(s.printMode, uint8_t(run))) {
                    dropLf = true;
                    continue;
                }
            } else if (endsBlankRun(b)) {
                run = 0;
            }
        }
        if (filterDrops(p, b)) continue;
        out += char(b);
    }
    return out;
}

constexpr size_t settingsBytes = 14;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < settingsBytes) return 0;
    std::string input(reinterpret_cast<const char*>(data + settingsBytes), size - settingsBytes);
    fuzz::emptyDirectory(fuzz::scratchDrive());
    fuzz::writeHostFile(fuzz::scratchDrive() / "IN.TXT", input);

    fuzz::FuzzHost host;  // no keys: a copy that waits for one is halted
    MachineConfig config = fuzz::driveConfig(fuzz::scratchDrive(), host);
    std::string expected;
    {
        Machine machine(std::move(config));
        auto program = std::make_unique<Program>(machine, Build::biosPrinter);
        Program& p = *program;
        detectVideo(p);
        SettingsBlock& st = p.settings;
        uint8_t flags = data[0];
        st.userBoxGraphics = flags & 1;
        st.filterControls = (flags >> 1) & 1 ? 0 : 1;
        st.printMode = data[1] % 4 == 0 ? data[1] : uint8_t(data[1] % 4);  // now and then a damaged one
        std::memcpy(st.userBoxChars, data + 2, 12);
        std::strcpy(p.print.currentFileName, "IN.TXT");
        std::strcpy(p.print.outputName, "OUT.TXT");
        DosResult made = machine.dos().create("OUT.TXT", 0);
        if (!made.ok()) fuzz::fail("the output file could not be created");
        bool open = true;
        try {
            redirectCopy(p, made.ax, open);
        } catch (const MachineHalt&) {
            fuzz::fail("the copy waited for a key");
        }
        if (!open) fuzz::fail("the copy met a full disk");
        machine.dos().close(made.ax);
        expected = wholeFile(p, input);
    }
    if (fuzz::readHostFile(fuzz::scratchDrive() / "OUT.TXT") != expected)
        fuzz::fail("the redirected file depends on where the 23000-byte chunks fall");
    if (fuzz::readHostFile(fuzz::scratchDrive() / "IN.TXT") != input) fuzz::fail("redirect changed its input");
    return 0;
}
