// Stand-ins for the file list and the menus until they are built; each is removed as its real
// version lands.
#include "filelist/fileList.h"
#include "frame/program.h"
#include "screen/menus.h"

namespace qm {

void scanDirectory(Program&) {}
void drawListFrame(Program&) {}
void drawPathBar(Program&) {}
void moreNotice(Program&) {}
void drawStatusLine(Program&) {}
uint8_t listKeyHandler(Program&) { return 0x1B; }
void showInfo(Program&) {}
void readCellName(Program&, char* buffer13) { buffer13[0] = 0; }
void placeListCursor(Program&) {}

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
