#pragma once
// The file list: the scan of the current directory into the on-screen file table, the list
// screen's key and mouse handler, and the frame and information display around it.
#include <cstdint>

namespace qm {

struct Program;

void scanDirectory(Program& p);
void drawListFrame(Program& p);
void drawPathBar(Program& p);
void moreNotice(Program& p);
void drawStatusLine(Program& p);
// Runs until the user names a command; returns its code ('V','P','F','R','X','D','S','H',
// 0Dh or 1Bh).
uint8_t listKeyHandler(Program& p);
void showInfo(Program& p);
void readCellName(Program& p, char* buffer13);  // the cell at the list cursor
void placeListCursor(Program& p);               // the cursor on the first cell, row 5, column 1

} // namespace qm
