// Stand-ins for the setup and help screens until they land. The toggles already flip their
// setting so that the keys are not dead meanwhile.
#include "filelist/fileList.h"
#include "program/program.h"
#include "setup/setup.h"

namespace qm {

void showHelpScreen(Program&, HelpScreen) {}
void defaultSettingsScreen(Program&) {}
void colourSetup(Program& p) { p.cmd.refreshRequested = 1; }
void mouseSpeedPrompt(Program&) {}

void toggleMouseButtons(Program& p) {
    p.settings.mouseReversed = p.settings.mouseReversed != 0 ? 0 : 1;
}

void toggleLineNumbers(Program& p) {
    p.settings.lineNumbers = p.settings.lineNumbers != 0 ? 0 : 1;
    drawLineNumberIndicator(p);
}

} // namespace qm
