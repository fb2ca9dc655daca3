// The default settings screen: box graphics with a sample box, print mode, page header,
// imitated perforation skip and the date of copies, and the doors to the box character
// editor, the colour setup and the printer codes editor. Every change goes straight into the
// settings block.
#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "machine/bios/keyCodes.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"
#include "setup/boxClasses.h"
#include "setup/setup.h"
#include "setup/setupWindow.h"

namespace qm {

namespace {

constexpr uint8_t sampleCol = 44, sampleTop = 9, otherSampleRow = 15;

// newCopyDate: 2 is "just switched on", the caution still to be shown; it reads as ON here.
namespace copyDate {
constexpr uint8_t off = 0, on = 1, justOn = 2;
}

struct Label {
    uint8_t row, col;
    const char* text;  // the key letter highlighted
};
// clang-format would put each of two adjacent literals on a line of its own: the first ends a hex
// escape.
// clang-format off
const Label labels[] = {
    {7, 3, "DEFAULT SETTINGS"},
    {9, 3, "\x01" "Box Characters :"},
    {9, 54, "\x01" "Pmode   [      ]"},
    {11, 3, "\x01" "Edit user defined characters"},
    {11, 54, "\x01" "Header  [      ]"},
    {13, 3, "\x01" "Change colors"},
    {13, 54, "\x01" "Imitate [      ]"},
    {15, 3, "Printer " "\x01" "Setup"},
    {15, 54, "\x01" "New copy date"},
    {17, 3, "[Esc] to leave"},
};
// clang-format on

// The 5 by 5 sample: each cell names the userBoxChars entry that stands there (-1 a blank).
// With IBM graphics the same grid shows the single-line IBM characters.
// clang-format would pack the grid's rows onto one line.
// clang-format off
const int8_t sampleGrid[5][5] = {
    {0, 6, 9, 6, 1},
    {5, -1, 5, -1, 5},
    {7, 6, 4, 6, 8},
    {5, -1, 5, -1, 5},
    {2, 6, 10, 6, 3},
};
// clang-format on
void drawSample(Program& p, uint8_t colour) {
    const SettingsBlock& st = p.settings;
    const bool user = st.userBoxGraphics == 1;
    p.screen.textAttr = colour;
    for (int row = 0; row < 5; ++row) {
        gotoCell(p, uint8_t(sampleTop + row), sampleCol);
        for (int8_t entry : sampleGrid[row])
            putCell(p, entry < 0 ? ' ' : user ? st.userBoxChars[entry] : boxClass::representative[entry]);
    }
    gotoCell(p, otherSampleRow, sampleCol);
    for (int i = 0; i < 5; ++i) putCell(p, user ? st.userBoxChars[boxClass::other] : ' ');
}

const char* onOff(bool on) { return on ? " ON  " : " OFF "; }

// Shown once, right after the copy date has been switched on.
void cautionNotice(Program& p) {
    const uint8_t colour = p.settings.cursorColour;
    openFramedWindow(p, 20, 20, 67, 22, colour, colour);
    mouseHide(p);
    writeCodedAt(p, 21, 22, "CAUTION: unconventional setup. Press  a key.", colour);
    mouseShow(p);
    mouseWaitRelease(p);
    waitKeyOrClick(p);
    mouseWaitRelease(p);
    closeWindow(p);
    p.settings.newCopyDate = copyDate::on;
}

void refresh(Program& p, uint8_t colour) {
    SettingsBlock& st = p.settings;
    drawStatusLine(p);
    mouseHide(p);
    drawSample(p, colour);
    static const char* const modes[] = {"PM1", "PM2", "PM3"};
    writePlain(p, 9, 65, st.printMode >= 1 && st.printMode <= 3 ? modes[st.printMode - 1] : "   ", colour);
    writePlain(p, 11, 64, onOff(st.headerOff == 0), colour);
    writePlain(p, 13, 64, onOff(st.imitateSkip == 1), colour);
    writePlain(p, 9, 20, st.userBoxGraphics == 1 ? "User Defined Graphics" : "IBM Box Graphics     ", colour);
    writePlain(p, 15, 67, onOff(st.newCopyDate == copyDate::on || st.newCopyDate == copyDate::justOn), colour);
    mouseShow(p);
    if (st.newCopyDate == copyDate::justOn) cautionNotice(p);
}

}  // namespace

ListChange defaultSettingsScreen(Program& p) {
    SettingsBlock& st = p.settings;
    ListChange change = ListChange::none;
    SavedCursor keep(p);
    // The colour the Set menu opened with; a colour change shows only after the full redraw.
    const uint8_t colour = p.screen.barColour;
    openFramedWindow(p, 1, 7, 72, 18, colour, st.hiliteColour);
    mouseHide(p);
    for (const Label& l : labels) writeCodedAt(p, l.row, l.col, l.text, colour);
    mouseShow(p);

    for (;;) {
        refresh(p, colour);
        uint16_t key = 0;
        if (!takeKeyOrRightClick(p, key)) break;
        uint8_t ch = upcase(charOf(key));
        if (ch == key::chr::esc) break;
        switch (ch) {
        case 'P': stepPrintMode(p); break;
        // Here 1 becomes 0 and any other value 1: a stray value from an edited data file
        // becomes a plain off (it showed as off) rather than turning the header on.
        case 'H': st.headerOff = flipOneIsOn(st.headerOff); break;
        case 'I': toggleImitate(p); break;
        case 'B': toggleBoxGraphics(p); break;
        case 'N': st.newCopyDate = st.newCopyDate == copyDate::off ? copyDate::justOn : copyDate::off; break;
        case 'E': userBoxEditor(p); break;
        case 'C':
            colourSetup(p);
            change = ListChange::changed;
            break;
        case 'S': printerCodesEditor(p); break;
        default: break;
        }
        setWindow(p, 1, 7, 72, 18);
    }
    closeWindow(p);
    return change;
}

}  // namespace qm
