#pragma once
#include <cstdint>

namespace qm {

struct ScreenState {
};

} // namespace qm
