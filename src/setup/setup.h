#pragma once
// The setup and help screens: default settings with the printer code and box character
// editors, the colour setup, the help screens, the mouse settings and their toggles, and the
// Set and Help menus that open them.
#include <cstdint>

#include "filelist/fileList.h"

namespace qm {

struct Program;

// 7 in the menu ring: a changed list after the colour setup, which closes it so that the whole
// screen is rebuilt in the new colours.
ListChange setMenu(Program& p);
void helpMenu(Program& p);  // 8 in the menu ring

// The help screens: the whole-screen key summary and the three smaller key screens. Each
// stays until a key or a mouse button and then gives back what it covered.
void mainHelpScreen(Program& p);
enum class KeyScreen : uint8_t { altKeys, ctrlKeys, mouse };
void keyHelpScreen(Program& p, KeyScreen which);

// The default settings screen and the three editors it opens: a changed list once the colour
// setup was opened from it. After the colour setup the list is rebuilt in the new colours.
ListChange defaultSettingsScreen(Program& p);
void printerCodesEditor(Program& p);
void userBoxEditor(Program& p);
void colourSetup(Program& p);

// The mouse settings and line numbering (Ctrl-S, Ctrl-B, Ctrl-N in the list).
void mouseSpeedPrompt(Program& p);
void toggleMouseButtons(Program& p);
void toggleLineNumbers(Program& p);

}  // namespace qm
