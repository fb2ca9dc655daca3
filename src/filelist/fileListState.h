#pragma once
#include <cstdint>

namespace qm {

struct FileListState {
};

} // namespace qm
