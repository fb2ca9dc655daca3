// The colour setup: a sample screen in the five screen colours, each stepped with a pair of
// function keys (one steps the foreground, the other the background), redrawn at every step.
#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "machine/bios/keyCodes.h"
#include "machine/bios/textAttribute.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"
#include "setup/setup.h"

namespace qm {

namespace {

using textAttribute::background, textAttribute::blink, textAttribute::foreground;

// One step of the foreground or the background, wrapping round; the blink bit is cleared,
// except for the cursor colour, whose blink belongs to Alt-F alone.
uint8_t stepForeground(uint8_t a) { return uint8_t((((a & foreground) + 1) & foreground) | (a & background)); }
uint8_t stepBackground(uint8_t a) { return uint8_t((((a & background) + 0x10) & background) | (a & foreground)); }

// What each of F1 to F10 steps. The order within a pair is not the same for all five.
void stepColour(SettingsBlock& st, int functionKey) {
    switch (functionKey) {
    case 1: st.cursorColour = uint8_t(stepForeground(st.cursorColour) | (st.cursorColour & blink)); break;
    case 2: st.cursorColour = uint8_t(stepBackground(st.cursorColour) | (st.cursorColour & blink)); break;
    case 3: st.todayColour = stepBackground(st.todayColour); break;
    case 4: st.todayColour = stepForeground(st.todayColour); break;
    case 5: st.markColour = stepForeground(st.markColour); break;
    case 6: st.markColour = stepBackground(st.markColour); break;
    case 7: st.hiliteColour = stepBackground(st.hiliteColour); break;
    case 8: st.hiliteColour = stepForeground(st.hiliteColour); break;
    case 9: st.normalColour = stepBackground(st.normalColour); break;
    case 10: st.normalColour = stepForeground(st.normalColour); break;
    default: break;
    }
}

struct Line {
    uint8_t row, col;
    const char* text;
};
const Line normalLines[] = {
    {3, 0, "       DEFAULT  MENU "},
    {5, 0, " Set the screen colors here. They will be saved "},
    {6, 0, " when you quit the program."},
    {8, 0, " These are your text screen colors."},
    {10, 0, " At the top are the \"Mark\" & \"Cursor\" colors"},
    {12, 0, " Below shows the color of \"Today\" and \"Deleted\" files."},
    {20, 0, " On the bottom the \"hi-lite\" colors are displayed."},
};

void drawSample(Program& p) {
    const SettingsBlock& st = p.settings;
    mouseHide(p);
    clearRow(p, 0, 0, 79, st.markColour);
    clearRow(p, 1, 0, 79, st.cursorColour);
    setWindow(p, 0, 2, 79, 22);
    p.screen.textAttr = st.normalColour;
    clearWindow(p);
    clearRow(p, 23, 0, 79, st.hiliteColour);
    clearRow(p, 24, 0, 79, st.hiliteColour);
    writePlain(p, 0, 0, "      USE  FKEYS SHOWN AT BOTTOM OF SCREEN TO CHANGE COLORS.", st.markColour);
    writePlain(p, 1, 0, "             Cursor color  |  Alt-F to Toggle Blinking", st.cursorColour);
    for (const Line& l : normalLines) writePlain(p, l.row, l.col, l.text, st.normalColour);
    writePlain(p, 17, 7, " Today'sF.ile\xfe", st.todayColour);
    writePlain(p, 18, 7, " Deleted_.fil\xb1", mark::deletedColour);
    writeCodedAt(p, 23, 0,
                 "     F1/F2 = Cursor    |     F3/F4  = TodayMark     |     F5/F6 = Mark\r"
                 "     F7/F8 = Hilite    |     F9/F10 = Normal text   |     [Esc] to return",
                 st.hiliteColour);
    mouseShow(p);
}

}  // namespace

void colourSetup(Program& p) {
    SavedCursor keep(p);
    mouseHide(p);
    setWindow(p, 0, 0, 79, 24);
    p.screen.textAttr = p.settings.normalColour;
    openWindow(p);
    mouseShow(p);
    for (bool redraw = true;;) {
        if (redraw) drawSample(p);
        redraw = false;
        uint16_t key = waitKeyOrClick(p);
        if (key == 0) {
            bool right = p.mouse.rightDown == 1;
            mouseWaitRelease(p);  // so that the click does not act again on the way back
            if (right) break;
            continue;
        }
        uint8_t ch = charOf(key), scan = scanOf(key);
        if (ch == key::chr::esc) break;
        if (!isExtended(key)) continue;
        if (scan == key::scan::left) break;
        if (scan >= key::scan::f(1) && scan <= key::scan::f(10)) {
            stepColour(p.settings, scan - key::scan::f(1) + 1);
            redraw = true;
        } else if (scan == key::letterScan('F')) {
            toggleCursorBlink(p);
            redraw = true;
        }
    }
    p.settings.listColour = p.settings.normalColour;
    mouseHide(p);
    closeWindow(p);
    mouseShow(p);
}

}  // namespace qm
