#pragma once
// The setup and help screens: default settings with the printer code and box character
// editors, the colour setup, the help screens, the mouse settings and their toggles, and the
// Set and Help menus that open them.
#include <cstdint>

namespace qm {

struct Program;

void setMenu(Program& p);    // 7 in the menu ring
void helpMenu(Program& p);   // 8 in the menu ring

enum class HelpScreen : uint8_t { main, altKeys, ctrlKeys, mouse };
void showHelpScreen(Program& p, HelpScreen which);
void defaultSettingsScreen(Program& p);    // may set refreshRequested (after the colour setup)
void colourSetup(Program& p);              // sets refreshRequested on entry
void mouseSpeedPrompt(Program& p);
void toggleMouseButtons(Program& p);
void toggleLineNumbers(Program& p);

} // namespace qm
