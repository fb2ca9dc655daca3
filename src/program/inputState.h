#pragma once
#include <cstdint>

namespace qm {

struct InputState {
    // The last line input's result byte (count typed, or FFh after Esc), kept until the next
    // one: callers may test it instead of the buffer.
    uint8_t lineInputResult = 0;
};

}  // namespace qm
