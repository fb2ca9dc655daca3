// The print settings' toggles that the print menu, the file list's keys and the default
// settings screen share, with the fields of the print menu that show them.
#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "print/print.h"
#include "program/program.h"
#include "screen/mouse.h"

namespace qm {

namespace {

constexpr uint8_t pitchRow = 5;

// A pitch label of the print menu's top row; its hot letter is always highlighted.
struct PitchLabel {
    uint8_t col;
    const char* text;
    uint8_t hotOffset;
};
constexpr PitchLabel picaLabel{13, "picA", 3}, nlqLabel{26, "Nlq", 0}, compressLabel{37, "Compress", 0};

void drawPitchLabel(Program& p, const PitchLabel& label, uint8_t setting) {
    uint8_t colour = setting == 1 ? p.settings.hiliteColour : p.screen.barColour;
    for (uint8_t i = 0; label.text[i]; ++i)
        biosWriteCell(p, pitchRow, uint8_t(label.col + i), uint8_t(label.text[i]),
                      i == label.hotOffset ? p.settings.hiliteColour : colour);
}

// Selecting the pitch that is set clears it; selecting another sets it alone.
void selectPitch(Program& p, uint8_t SettingsBlock::*chosen) {
    SettingsBlock& st = p.settings;
    uint8_t wasSet = st.*chosen == 1;
    st.picaOn = st.nlqOn = st.compressOn = 0;
    st.*chosen = wasSet ? 0 : 1;
    drawPitchLabels(p);
}

}  // namespace

void drawPitchLabels(Program& p) {
    SavedCursor keep(p);
    mouseHide(p);
    drawPitchLabel(p, picaLabel, p.settings.picaOn);
    drawPitchLabel(p, nlqLabel, p.settings.nlqOn);
    drawPitchLabel(p, compressLabel, p.settings.compressOn);
    mouseShow(p);
}

void togglePica(Program& p) { selectPitch(p, &SettingsBlock::picaOn); }
void toggleNlq(Program& p) { selectPitch(p, &SettingsBlock::nlqOn); }
void toggleCompress(Program& p) { selectPitch(p, &SettingsBlock::compressOn); }

void drawHeaderChoice(Program& p) {
    SavedCursor keep(p);
    mouseHide(p);
    writePlain(p, 12, 39, p.settings.headerOff != 0 ? " OFF " : " ON  ", p.screen.barColour);
    mouseShow(p);
}

void toggleHeader(Program& p) {
    toggleHeaderQuiet(p);
    drawHeaderChoice(p);
}

}  // namespace qm
