// The help screens: the main key summary over the whole screen, and the Alt-key, Ctrl-key and
// mouse screens in a framed window. Each waits for a key or a mouse button and gives back the
// area it covered.
#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"
#include "setup/setup.h"

namespace qm {

namespace {

// One line per row from row 1. The summary has a 25th line, "[Esc] Quit the program.", which
// would fall below the last screen row and is therefore left out.
const char mainText[] =
    "      Use the cursor keys to move to the file you want to print.\r"
    "      [Home] = top-left       [End] = bottom-right \r"
    "      The space bar will mark or unmark the files.\r"
    "      [F10]      Mouse info\r"
    "      [P]        Print Menu. \r"
    "      [V]        View file under the cursor\r"
    "      [R]        Redirect file under cursor to ASCII File\r"
    "      [X]        Change Drive \r"
    "      [D]        Change directories\r"
    "      [I]        Toggle Imitate Perforation Skip\r"
    "      [F1]       Put you in Print\xfaMode1  for normal printouts\r"
    "      [F2]       ........ Print\xfaMode2  skips extra blank lines past 1\r"
    "      [F3]       ........ Print\xfaMode3  skips most blank lines\r"
    "      [Page Dn]  ........ Display more Files if any.\r"
    "      [Alt-A]    Shows Alt-keys  functions\r"
    "      [Ctrl-A]   Shows Ctrl-keys functions\r"
    "                           \xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\x10  shows TODAY'S Files \r"
    "                           Yellow/Red shows files you Deleted \r"
    "      [Alt-B]    Toggle Ibm/User defined Box Graphics\r"
    "      [Alt-C] \xcd\x10 to change Colors \x7c [Alt-F] \xcd\x10 to toggle Cursor Blink\r"
    "      [Alt-D]    Delete File under cursor\r"
    "      [Alt-I]    Toggle on/off the Infomation Display.\r"
    "      [Alt-P]    Preview # of pages to be printed for each P_mode\r"
    "      [Alt-S]    Toggle Sound";

// The key screens' titles are highlighted letter by letter (01h before each).
// clang-format would put each of two adjacent literals on a line of its own: the titles'
// letters follow hex escapes.
// clang-format off
const char altText[] =
    "\x01" "A" "\x01" "L" "\x01" "T" "\x01" "-" "\x01" "K" "\x01" "E" "\x01" "Y" "\x01" "S" "\r\r"
    "[Alt-A]    This Alt-Key Screen\r"
    "[Alt-B]    Toggle Ibm/User defined Box Graphics\r"
    "[Alt-C]    Change Colors \r"
    "[Alt-D]    Delete File under cursor\r"
    "[Alt-F]    Toggle Cursor Flash \x0f\r"
    "[Alt-I]    Toggle on/off Information Display.\r"
    "[Alt-M]    Toggle auto Mark advance  \x11\r"
    "[Alt-P]    Preview # of pages printed in each P_mode\r"
    "[Alt-S]    Toggle Sound   \x0e";

const char ctrlText[] =
    "\x01" "C" "\x01" "T" "\x01" "R" "\x01" "L" "\x01" "-" "\x01" "K" "\x01" "E" "\x01" "Y"
    "\x01" "S" "\r\r"
    "[Ctrl-A]   This Ctrl-Key Screen\r"
    "[Ctrl-B]   Toggle Mouse Left/Right buttons\r"
    "\r"
    "[Ctrl-F]   Toggle Filter on/off for removing\r"
    "           characters < 32  Except Tabs Lf CR.   \x15\r"
    "\r"
    "[Ctrl-P]   Print file from page n to page n\r"
    "[Ctrl-R]   Refresh screen\r"
    "[Ctrl-S]   Set Mouse Scroll Speed (view)\r"
    "[Ctrl-N]   Toggle Print line numbers";

// FFh blanks in the title: shown empty, never skipped.
const char mouseText[] =
    "\x01" "M" "\x01" "O" "\x01" "U" "\x01" "S" "\x01" "E" "\x01" "-" "\x01" "K" "\x01" "E"
    "\x01" "Y" "\x01" "S" "\xff" "F10=This" "\xff" "screen" "\xff" "\r\r"
    "[Ctrl-B]   Reverse Left/Right mouse buttons\r"
    "[Ctrl-S]   Set Mouse Scroll Speed (view)\r"
    "\r"
    "In File display move the mouse pointer to the selected file.\r"
    "Pressing the LEFT button will select the file. Pressing the \r"
    "LEFT button again will View it. If it's a Dir you can go to\r"
    "that path. The RIGHT button will Mark the files.\r"
    "Choose options on the bottom or top menu bar by pointing the\r"
    "mouse and clicking the left button. Inside a menu the LEFT button\r"
    "selects and the RIGHT Escapes.\r"
    "If you reverse the buttons then reverse Left/Right above.\r";
// clang-format on

// How a directory, a file dated today and a file deleted in this run look in the list.
void writeSamples(Program& p) {
    const SettingsBlock& st = p.settings;
    writePlain(p, 9, 40, "DIRECTORY \xba", st.hiliteColour);
    writePlain(p, 17, 6, " Today'sF.ile\xfe", st.todayColour);
    writePlain(p, 18, 6, " Deleted_.fil\xb1", mark::deletedColour);
}

// Waits for a key (consumed) or a button, gives the area back and puts the pointer at column
// 55 of the screen cursor's row.
void waitAndClose(Program& p, SavedCursor& keep) {
    waitKeyOrClick(p);
    mouseWaitRelease(p);
    closeWindow(p);
    cellToPointer(p, keep.row, 55);
    mouseMoveTo(p);
    mouseShow(p);
}

}  // namespace

void mainHelpScreen(Program& p) {
    SavedCursor keep(p);
    mouseHide(p);
    setWindow(p, 0, 0, 79, 24);
    p.screen.textAttr = p.settings.normalColour;
    openWindow(p);
    writeCodedAt(p, 1, 0, mainText, p.settings.normalColour);
    writeSamples(p);
    mouseWaitRelease(p);
    flushKeyboard(p);
    waitAndClose(p, keep);
}

void keyHelpScreen(Program& p, KeyScreen which) {
    const SettingsBlock& st = p.settings;
    SavedCursor keep(p);
    mouseHide(p);
    setWindow(p, 12, 10, which == KeyScreen::mouse ? 79 : 68, 23);
    p.screen.textAttr = p.screen.barColour;
    openWindow(p);
    p.screen.textAttr = st.hiliteColour;
    drawFrame(p);
    const char* text = which == KeyScreen::altKeys ? altText : which == KeyScreen::ctrlKeys ? ctrlText : mouseText;
    writeCodedAt(p, 10, 14, text, p.screen.barColour);
    mouseWaitRelease(p);
    waitAndClose(p, keep);
}

}  // namespace qm
