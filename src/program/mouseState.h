#pragma once
// The program's copy of the mouse state, in the driver's virtual pixels (8 per cell).
#include <cstdint>

namespace qm {

struct MouseState {
    uint16_t mousePresent = 0;
    uint16_t mouseButtons = 0;  // the count the driver reported at start-up: kept, never used
    uint16_t pointerX = 0, pointerY = 0;
    uint16_t leftDown = 0, rightDown = 0, anyDown = 0;  // logical buttons
    uint16_t limitLeft = 0, limitRight = 632, limitTop = 0, limitBottom = 192;
};

}  // namespace qm
