#pragma once
#include <cstdint>

namespace qm {

struct MenuState {
};

} // namespace qm
