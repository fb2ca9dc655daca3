#pragma once
// Screens and dialogs that the list's keys, the status line and the Set and Help menus open,
// whose own code comes with the setup, print and delete work. Until then each is a stand-in
// in laterScreens.cpp.
#include <cstdint>

namespace qm {

struct Program;

enum class HelpScreen : uint8_t { main, altKeys, ctrlKeys, mouse };
void showHelpScreen(Program& p, HelpScreen which);
void defaultSettingsScreen(Program& p);    // may set refreshRequested (after the colour setup)
void colourSetup(Program& p);              // sets refreshRequested on entry
void mouseSpeedPrompt(Program& p);
void toggleMouseButtons(Program& p);
void toggleLineNumbers(Program& p);
void previewFromList(Program& p);          // the page-count preview for the entry under the cursor
void deleteFileUnderCursor(Program& p);

} // namespace qm
