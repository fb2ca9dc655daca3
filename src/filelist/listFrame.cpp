// The fixed frame around the file table: the path bar on row 0, the menu bar on rows 2 to 4,
// the ". ROOT" relabelling of the first cell, and the status line on row 24 with its fields
// and on/off indicators. Every operation leaves the logical cursor where it found it.
#include <algorithm>
#include <cstring>

#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "filelist/listLayout.h"
#include "program/program.h"
#include "program/shownVersion.h"
#include "machine/machine.h"
#include "machine/bios/textAttribute.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

// The menu bar: three lines written from row 2, column 0 with the left margin at 0. The
// junctions of the border rows stand under the item dividers of the label row.
const char* menuBarText() {
    static char text[80 + 1 + 96 + 1 + 81 + 1];
    if (text[0]) return text;
    char top[80], bottom[80];
    for (int c = 0; c < 80; ++c) top[c] = bottom[c] = char(0xCD);
    for (int c : listLayout::menuDividers) {
        top[c] = char(0xCB);
        bottom[c] = char(0xCA);
    }
    top[38] = char(0xCE);  // meets the divider of the information row above
    top[0] = char(0xCC);
    top[79] = char(0xB9);
    bottom[0] = char(0xC8);
    bottom[79] = char(0xBC);
    // clang-format would put each of two adjacent literals on a line of its own: the first ends a
    // hex escape.
    // clang-format off
    static const char labels[] =
        "\xba  \x01View \xba \x01Print \xba \x01" "File \xba \x01Redirect>file\xba \x01X Drive \xba "
        "\x01" "Dir \xba \x01Set  \xba \x01Help \xba \x01Quit QM  \xba ";
    // clang-format on
    char* out = text;
    out = std::copy(top, top + 80, out);
    *out++ = '\r';
    out = std::copy(labels, labels + sizeof labels - 1, out);
    *out++ = '\r';
    out = std::copy(bottom, bottom + 80, out);
    *out++ = ' ';
    *out = 0;
    return text;
}

const char statusText[] = "\xba Pmode:     \xba Header:     \xba Imitate:    \xba";

using listLayout::statusRow;
constexpr uint8_t pathCol = 29;
// Row 0 has room for 48 characters of directory after "X:\" (columns 32 to 79).
constexpr size_t pathRoom = 48;

void indicator(Program& p, uint8_t col, uint8_t ch, bool on) {
    SavedCursor keep(p);
    mouseHide(p);
    p.screen.textAttr = on ? p.settings.cursorColour : p.screen.barColour;
    gotoCell(p, statusRow, col);
    putCell(p, ch);
    mouseShow(p);
}

}  // namespace

void drawPrintModeField(Program& p) {
    static const char* const names[] = {"I", "II", "III"};
    uint8_t mode = p.settings.printMode;
    SavedCursor keep(p);
    mouseHide(p);
    writePlain(p, statusRow, 9, "   ", p.settings.markColour);
    if (mode >= 1 && mode <= 3) writePlain(p, statusRow, 9, names[mode - 1], p.settings.markColour);
    mouseShow(p);
}

void drawHeaderField(Program& p) {
    SavedCursor keep(p);
    mouseHide(p);
    writePlain(p, statusRow, 22, p.settings.headerOff == 0 ? " ON  " : " OFF ", p.settings.markColour);
    mouseShow(p);
}

void drawImitateField(Program& p) {
    SavedCursor keep(p);
    mouseHide(p);
    writePlain(p, statusRow, 36, p.settings.imitateSkip == 1 ? " ON " : " OFF", p.settings.markColour);
    mouseShow(p);
}

void drawBoxGraphicsLabel(Program& p) {
    SavedCursor keep(p);
    mouseHide(p);
    writePlain(p, statusRow, 43,
               p.settings.userBoxGraphics == 0 ? "IBM Box Graphics         " : "User Defined Box Graphics",
               p.settings.markColour);
    writePlain(p, statusRow, listLayout::lastDivider, "\xba", p.settings.markColour);
    mouseShow(p);
}

void drawBlinkIndicator(Program& p) {
    indicator(p, listLayout::blinkCol, 0x0F, p.settings.cursorColour & textAttribute::blink);
}
void drawSoundIndicator(Program& p) { indicator(p, listLayout::soundCol, 0x0E, p.settings.soundOff == 0); }
void drawAutoMarkIndicator(Program& p) {
    indicator(p, listLayout::autoMarkCol, 0x11, p.settings.autoMarkAdvance == 1);
}
void drawLineNumberIndicator(Program& p) {
    indicator(p, listLayout::lineNumberCol, '#', p.settings.lineNumbers != 0);
}
void drawFilterIndicator(Program& p) { indicator(p, listLayout::filterCol, 0x15, p.settings.filterControls != 0); }

void drawStatusLine(Program& p) {
    {
        SavedCursor keep(p);
        clearRow(p, statusRow, 0, 79, p.settings.markColour);
        mouseHide(p);
        writePlain(p, statusRow, 0, statusText, p.settings.markColour);
        mouseShow(p);
    }
    drawPrintModeField(p);
    drawHeaderField(p);
    drawImitateField(p);
    drawBoxGraphicsLabel(p);
    drawBlinkIndicator(p);
    drawSoundIndicator(p);
    drawAutoMarkIndicator(p);
    drawLineNumberIndicator(p);
    drawFilterIndicator(p);
}

void drawListFrame(Program& p) {
    const SettingsBlock& st = p.settings;
    {
        SavedCursor keep(p);
        clearRow(p, 3, 0, 79, st.normalColour);
        mouseHide(p);
        writeCodedAt(p, 2, 0, menuBarText(), st.normalColour);
        char dir[64];
        readCurrentDirectory(p, dir);
        // The frame's junction above the divider, unless the path runs through that cell.
        if (pathCol + 3 + std::strlen(dir) <= 38) writePlain(p, 0, 38, "\xcb", st.normalColour);

        // The "." entry of a subdirectory's first page leads to the root, and says so. Only
        // the cell that really holds "." is relabelled (an empty later page is left alone).
        if (dir[0] && p.fileList.listCounter <= 114) {
            uint16_t first = biosCellAt(p, fileTable::firstRow, fileTable::firstCol);
            uint16_t second = biosCellAt(p, fileTable::firstRow, fileTable::firstCol + 1);
            if (charOfCell(first) == '.' && charOfCell(second) != '.')
                writePlain(p, fileTable::firstRow, fileTable::firstCol, ".  ROOT    ", st.hiliteColour);
        }
        mouseShow(p);
    }
    drawStatusLine(p);
}

void drawPathBar(Program& p) {
    const SettingsBlock& st = p.settings;
    SavedCursor keep(p);
    mouseHide(p);
    p.screen.transparentSpaces = 1;
    writeCodedAt(p, 0, 12, "            PATH:", st.markColour);
    uint8_t drive = readCurrentDrive(p);
    char head[4] = {char('A' + drive), ':', '\\', 0};
    writePlain(p, 0, pathCol, head, st.markColour);
    char dir[64];
    readCurrentDirectory(p, dir);
    size_t length = std::strlen(dir);
    if (length <= pathRoom) {
        writePlain(p, 0, pathCol + 3, dir, st.markColour);
    } else {
        // Too long for the row: its end, which names where the list is, behind "...".
        writePlain(p, 0, pathCol + 3, "...", st.markColour);
        writePlain(p, 0, pathCol + 6, dir + (length - (pathRoom - 3)), st.markColour);
    }
    p.screen.transparentSpaces = 0;
    writeCodedAt(p, 0, 1, titleBarText, st.markColour);
    mouseShow(p);
}

void moreNotice(Program& p) {
    SavedCursor keep(p);
    mouseHide(p);
    writePlain(p, 0, 1, "[Page Dn] for more:", p.settings.markColour);
    mouseShow(p);
}

}  // namespace qm
