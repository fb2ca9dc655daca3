// Stand-ins for the screens that come with later work (help, default settings, colours, the
// mouse settings, the page-count preview, delete of the file under the cursor). The toggles
// among them already flip their setting so that the keys are not dead meanwhile.
#include "filelist/laterScreens.h"

#include "filelist/fileList.h"
#include "frame/program.h"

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

void previewFromList(Program&) {}
void deleteFileUnderCursor(Program&) {}

} // namespace qm
