// One-key toggles of saved settings that the list keys and the status line clicks share. Each
// flips its byte in the settings block and redraws its own field or indicator on row 24.
#include "filelist/fileList.h"
#include "machine/bios/textAttribute.h"
#include "program/program.h"

namespace qm {

void toggleSound(Program& p) {
    p.settings.soundOff = flipOneIsOn(p.settings.soundOff);
    drawSoundIndicator(p);
}

void toggleAutoMark(Program& p) {
    p.settings.autoMarkAdvance = flipOneIsOn(p.settings.autoMarkAdvance);
    drawAutoMarkIndicator(p);
}

void toggleImitate(Program& p) {
    p.settings.imitateSkip = flipOneIsOn(p.settings.imitateSkip);
    drawImitateField(p);
}

// Any value but 0 shows and prints as "off", so any such value turns the header on.
void toggleHeaderQuiet(Program& p) { p.settings.headerOff = flipNonZeroIsOn(p.settings.headerOff); }

void toggleBoxGraphics(Program& p) {
    p.settings.userBoxGraphics = flipOneIsOn(p.settings.userBoxGraphics);
    drawBoxGraphicsLabel(p);
}

void toggleFilter(Program& p) {
    p.settings.filterControls = flipNonZeroIsOn(p.settings.filterControls);
    drawFilterIndicator(p);
}

void toggleCursorBlink(Program& p) {
    p.settings.cursorColour = uint8_t(p.settings.cursorColour ^ textAttribute::blink);
    drawBlinkIndicator(p);
}

void stepPrintMode(Program& p) {
    uint8_t& mode = p.settings.printMode;
    mode = mode == 1 ? 2 : mode == 2 ? 3 : 1;
    drawStatusLine(p);
}

}  // namespace qm
