#pragma once
#include <cstdint>

namespace qm {

struct MouseState {
};

} // namespace qm
