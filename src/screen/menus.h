#pragma once
// The menu bar's ring of nine pop-up menus. Each menu returns when it closes and leaves its
// result in the command state (nextMenu, refreshRequested and the owning job's request).
#include <cstdint>

namespace qm {

struct Program;

void viewMenu(Program& p);      // 1
void printMenu(Program& p);     // 2
void fileMenu(Program& p);      // 3
void redirectMenu(Program& p);  // 4
void driveMenu(Program& p);     // 5
void dirMenu(Program& p);       // 6
void setMenu(Program& p);       // 7
void helpMenu(Program& p);      // 8
// 9, the quit dialog, belongs to the frame (frame/quitDialog.h).

void paintRow(Program& p, uint8_t row, uint8_t attribute);
void selectItem(Program& p, uint8_t item, const uint8_t* itemRows);
// The menu hit test after a left click: 1 left edge, 2 right edge, 3 item hit (Enter), 0 miss.
int menuHitTest(Program& p);

} // namespace qm
