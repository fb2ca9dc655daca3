#pragma once
#include <cstdint>

namespace qm {

struct CommandState {
};

} // namespace qm
