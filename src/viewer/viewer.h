#pragma once
// The text viewer and the View menu that asks for it.

namespace qm {

struct Program;

void viewMenu(Program& p);   // 1 in the menu ring
// The text viewer for the entry under the list cursor.
void runViewer(Program& p);

} // namespace qm
