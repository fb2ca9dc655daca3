#pragma once
// The text viewer and the View menu that asks for it.
#include <cstdint>

namespace qm {

struct Program;

// What the View menu was closed with: the viewer for the entry, or nothing to do.
enum class ViewChoice : uint8_t { none, viewer };
ViewChoice viewMenu(Program& p);  // 1 in the menu ring
// The text viewer for the entry under the list cursor.
void runViewer(Program& p);

}  // namespace qm
