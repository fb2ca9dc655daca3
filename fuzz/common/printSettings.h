#pragma once
// The print settings that a printing fuzz input names in its first bytes, and a program set up
// with them to work on TEXT.TXT of the scratch drive.
#include <cstddef>
#include <cstdint>

#include "program/program.h"
#include "support/passSettings.h"

namespace qm::fuzz {

// A pass's settings and job state as the print tests have them, and the user's box characters.
struct PrintSettings : test::PassSettings {
    uint8_t boxChars[12] = {};
};

// Bytes read by readPrintSettings.
constexpr size_t printSettingsBytes = 14;

// data[0]: flags (bit 0 header on, 1 line numbers, 2 user box graphics, 3 filter off,
// 4 imitation, 5 the second build); data[1]: the print mode (now and then a damaged one);
// data[2..13]: the twelve box replacement characters. The pass starts at page 1.
PrintSettings readPrintSettings(const uint8_t* data);

// The settings into the program's settings block and its job state, TEXT.TXT as the file to
// work on.
void applyPrintSettings(Program& p, const PrintSettings& s);

}  // namespace qm::fuzz
