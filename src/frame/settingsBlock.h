#pragma once
#include <cstdint>

namespace qm {

// The 198 bytes of the data file (filled in with its fields and offsets by the settings code).
struct SettingsBlock {
    uint8_t bytes[198];
};
static_assert(sizeof(SettingsBlock) == 198);

} // namespace qm
