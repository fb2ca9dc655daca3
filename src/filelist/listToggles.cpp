// One-key toggles of saved settings that the list keys and the status line clicks share. Each
// flips its byte in the settings block and redraws its own field or indicator on row 24.
#include "filelist/fileList.h"
#include "program/program.h"

namespace qm {

namespace {
// "1 becomes 0, anything else 1": a stray value from an edited data file counts as off.
uint8_t flipOne(uint8_t v) { return v == 1 ? 0 : 1; }
// "non-zero becomes 0, 0 becomes 1".
uint8_t flipAny(uint8_t v) { return v != 0 ? 0 : 1; }
} // namespace

void toggleSound(Program& p) {
    p.settings.soundOff = flipOne(p.settings.soundOff);
    drawSoundIndicator(p);
}

void toggleAutoMark(Program& p) {
    p.settings.autoMarkAdvance = flipOne(p.settings.autoMarkAdvance);
    drawAutoMarkIndicator(p);
}

void toggleImitate(Program& p) {
    p.settings.imitateSkip = flipOne(p.settings.imitateSkip);
    drawImitateField(p);
}

void toggleHeaderQuiet(Program& p) { p.settings.headerOff = flipOne(p.settings.headerOff); }

void toggleBoxGraphics(Program& p) {
    p.settings.userBoxGraphics = flipOne(p.settings.userBoxGraphics);
    drawBoxGraphicsLabel(p);
}

void toggleFilter(Program& p) {
    p.settings.filterControls = flipAny(p.settings.filterControls);
    drawFilterIndicator(p);
}

void toggleCursorBlink(Program& p) {
    p.settings.cursorColour = uint8_t(p.settings.cursorColour ^ 0x80);
    drawBlinkIndicator(p);
}

} // namespace qm
