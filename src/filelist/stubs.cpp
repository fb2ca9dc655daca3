// Stand-ins for the menus until they are built; each is removed as its real version lands.
#include "frame/program.h"
#include "screen/menus.h"

namespace qm {

void viewMenu(Program& p) { p.cmd.nextMenu = 1; }
void printMenu(Program& p) { p.cmd.nextMenu = 2; }
void fileMenu(Program& p) { p.cmd.nextMenu = 3; }
void redirectMenu(Program& p) { p.cmd.nextMenu = 4; }
void driveMenu(Program& p) { p.cmd.nextMenu = 5; }
void dirMenu(Program& p) { p.cmd.nextMenu = 6; }
void setMenu(Program& p) { p.cmd.nextMenu = 7; }
void helpMenu(Program& p) { p.cmd.nextMenu = 8; }
void paintRow(Program&, uint8_t, uint8_t) {}
void selectItem(Program&, uint8_t, const uint8_t*) {}
int menuHitTest(Program&) { return 0; }

} // namespace qm
