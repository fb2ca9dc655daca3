/*
 * Turns the first bytes of a fuzz input into print settings and loads such settings into a
 * program.
 */
#include "common/printSettings.h"

#include <cstring>

namespace qm::fuzz {

// No length check here: the caller must supply at least printSettingsBytes bytes.
PrintSettings readPrintSettings(const uint8_t* data) {
    PrintSettings s;
    const uint8_t flags = data[0];
    s.headerOff = flags & 1 ? 0 : 1;
    s.lineNumbers = (flags >> 1) & 1;
    s.userBoxGraphics = (flags >> 2) & 1;
    s.filterControls = (flags >> 3) & 1 ? 0 : 1;
    s.imitateSkip = (flags >> 4) & 1;
    s.build = (flags >> 5) & 1 ? Build::dosPrinter : Build::biosPrinter;
    // Multiples of 4 pass unchanged (8 stays 8); others reduce to 1..3 (7 gives 3).
    s.printMode = data[1] % 4 == 0 ? data[1] : uint8_t(data[1] % 4);
    std::memcpy(s.boxChars, data + 2, sizeof s.boxChars);
    return s;
}

void applyPrintSettings(Program& p, const PrintSettings& s) {
    test::applyPassSettings(p, s);
    // PassSettings has no boxChars, so they are copied separately.
    std::memcpy(p.settings.userBoxChars, s.boxChars, sizeof s.boxChars);
}

}  // namespace qm::fuzz
