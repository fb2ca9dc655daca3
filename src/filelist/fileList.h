#pragma once
// The file list: the scan of the current directory into the on-screen file table, the list
// screen's key and mouse handler, and the frame and information display around it.
#include <cstdint>

namespace qm {

struct Program;

// The on-screen file table: 19 rows of 6 cells; each cell is 12 name positions and a mark.
namespace fileTable {
constexpr uint8_t firstRow = 5, lastRow = 23;
constexpr uint8_t firstCol = 1, lastCol = 66, cellWidth = 13;
constexpr uint8_t nameLength = 12, markOffset = 12;
}  // namespace fileTable

// Status marks (the cell's thirteenth position).
namespace mark {
constexpr uint8_t today = 0xFE, directory = 0xBA, marked = 0x11, markedToday = 0x1B, deleted = 0xB1;
constexpr uint8_t deletedColour = 0x4E;  // yellow on red
}  // namespace mark

// Clears the screen, rescans the directory from its first page and draws the whole list
// screen around it (fullRedraw.cpp).
void fullRedraw(Program& p);
// What a menu or a job did to the list screen: nothing, or a change it is rebuilt for
// (fullRedraw): another drive or directory, files deleted or moved, new colours.
enum class ListChange : uint8_t { none, changed };

// ---- directory scan (directoryScan.cpp) ------------------------------------------------------
// True when a drive error asks for the whole redraw again (the first two errors of the run).
bool scanDirectory(Program& p);
void nextPage(Program& p);  // PgDn
void nextCell(Program& p);  // the logical cursor to the next cell

// ---- list screen (listCursor.cpp, listKeys.cpp) -----------------------------------------------
// What a key or a click on the list asks for that the list does not do itself: a menu of the
// ring, or a job or a screen of another part of the program, which the command loop starts.
enum class ListAsk : uint8_t {
    menu,            // the menu of the ring in `menu` (menuNumber::quit: the quit dialog)
    printPageRange,  // Ctrl-P: the print job for a range of pages of the file under the cursor
    altKeysHelp,     // Alt-A
    ctrlKeysHelp,    // Ctrl-A
    mouseHelp,       // F10
    mouseSpeed,      // Ctrl-S
    mouseButtons,    // Ctrl-B: the buttons exchanged
    lineNumbers,     // Ctrl-N, or a click on the line number indicator
    colourSetup,     // Alt-C
    deleteFile,      // Alt-D: the file under the cursor, after a question
    pageCounts,      // Alt-P: the page-count preview of the file under the cursor
};
// How the list goes on once the command loop has done what it asked.
enum class ListResume : uint8_t {
    newPass,        // a new pass
    rebuilt,        // the whole list screen rebuilt first (new colours)
    clickFinished,  // the status line click ends and the same pass waits on
};
struct ListRequest {
    ListAsk ask = ListAsk::menu;
    uint8_t menu = 0;                         // ListAsk::menu: its place in the ring
    ListResume resume = ListResume::newPass;  // for the next listKeyHandler
};
// Runs the list screen until a key or a click asks for something beyond the list. A menu or
// the page-range job finds the list left (its cursor in place, the pointer shown but for the
// quit dialog); any other request stops the list where it stood, and the next call, given the
// request's `resume`, goes on from there.
ListRequest listKeyHandler(Program& p, ListResume resume = ListResume::newPass);
void readCellName(Program& p, char* buffer13);  // the cell at the list cursor
void placeListCursor(Program& p);               // the cursor on the first cell, row 5, column 1
void restoreListCursor(Program& p);             // the logical cursor back on the list cursor
void paintCell(Program& p, uint8_t colour);
void toggleMark(Program& p);
void cellRight(Program& p);
void cellLeft(Program& p);
void cellUp(Program& p);
void cellDown(Program& p);
// From the cursor cell on to the next marked cell. Found: the name in nameBuffer and in
// `secondBuffer` (may be null), the cursor on that cell. Not found: walkEnded set.
bool findNextMarked(Program& p, char* secondBuffer);

// ---- the Drive and Dir menus of the menu ring (driveMenu.cpp, dirMenu.cpp) --------------------
ListChange driveMenu(Program& p);  // 5
ListChange dirMenu(Program& p);    // 6

// ---- frame and information display (listFrame.cpp, infoLine.cpp) -----------------------------
void drawListFrame(Program& p);
void drawPathBar(Program& p);
void moreNotice(Program& p);
void drawStatusLine(Program& p);
void showInfo(Program& p);
void showFreeSpace(Program& p);
// Status-line fields and indicators, each redrawn on its own after its toggle.
void drawPrintModeField(Program& p);
void drawImitateField(Program& p);
void drawBoxGraphicsLabel(Program& p);
void drawBlinkIndicator(Program& p);
void drawSoundIndicator(Program& p);
void drawAutoMarkIndicator(Program& p);
void drawLineNumberIndicator(Program& p);
void drawFilterIndicator(Program& p);

// ---- one-key toggles of saved settings (listToggles.cpp) --------------------------------------
void toggleSound(Program& p);
void toggleAutoMark(Program& p);
void toggleImitate(Program& p);
void toggleHeaderQuiet(Program& p);
void toggleBoxGraphics(Program& p);
void toggleFilter(Program& p);
void toggleCursorBlink(Program& p);
void stepPrintMode(Program& p);  // 1, 2, 3, 1 ...; the status line redrawn

}  // namespace qm
