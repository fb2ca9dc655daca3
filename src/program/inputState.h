#pragma once
#include <cstdint>

namespace qm {

struct InputState {
    uint8_t lineInputResult = 0;    // count typed, or FFh after Esc
};

} // namespace qm
