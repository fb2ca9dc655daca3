#pragma once
#include <cstdint>

namespace qm {

struct InputState {
};

} // namespace qm
