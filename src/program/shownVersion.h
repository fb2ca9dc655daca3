#pragma once
// The program's name and version as its title bar shows them. The launcher's --version names
// this version beside the build's own, which counts differently.
#include <string_view>

namespace qm {

inline constexpr char titleBarText[] = " QUILLMATE V5.01";
inline constexpr std::string_view shownVersion = std::string_view(titleBarText).substr(11);

}  // namespace qm
