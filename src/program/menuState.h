#pragma once
// State of the open pop-up menu.
#include <cstdint>

namespace qm {

struct MenuState {
    uint8_t selectedItem = 1;
    uint8_t highlightRow = 0;
};

}  // namespace qm
