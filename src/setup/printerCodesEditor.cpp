// The printer codes editor: the eight code slots of the settings, each replaced by typing its
// bytes as decimal numbers, one at a time, in an entry window under the slot's line.
#include <cstring>

#include "screen/cellIo.h"
#include "machine/bios/keyCodes.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"
#include "setup/setup.h"
#include "setup/setupWindow.h"

namespace qm {

namespace {

constexpr uint8_t firstSlotRow = 10;
constexpr int shownCodes = 10;  // what the editor ever writes: nine codes and an end mark
constexpr uint8_t codesCol = 5;

// The key of each slot, in slot order, and the slot's label in the entry window. The
// "[default]" figures on the editor screen are fixed text.
const char slotKeys[] = "IFSRPCNE";
const char* const slotLabels[SettingsBlock::slotCount] = {
    "Initializing code:          ", "Formlenght (lines):         ", "Skip Perf (# lines to skip) ",
    "Release skip perforation    ", "Pica (normal)               ", "Compress mode               ",
    "NLQ                         ", "End (send at end of print)  ",
};

// clang-format would put each of two adjacent literals on a line of its own: the first ends a hex
// escape.
// clang-format off
const char editorText[] =
    "PRESS HIGHLIGHTED LETTER OF PRINTER CODE TO ADJUST\r\r"
    "\x01" "Initialize code  .................... [default] 27 64\r"
    "\x01" "Formlenght (in lines) --------------- [default] 27 67 66\r"
    "\x01" "Skip perforation (# of lines to skip) [default] 27 78 6\r"
    "\x01" "Release skip perforation ------------ [default] 27 79\r"
    "\x01" "Pica (normal) ....................... [default] 27 80\r"
    "\x01" "Compress mode ----------------------- [default] 27 15\r"
    "\x01" "Nlq (near letter quality) ........... [default] 27 110\r"
    "\x01" "End code ---------------------------- [default] 27 64";
// clang-format on

// Edits one slot in the window below its line on `row`. Every accepted code is stored at
// once; Esc stops without an end mark, so the former bytes behind the new ones stay.
void editSlot(Program& p, int slot, uint8_t row) {
    const uint8_t colour = p.settings.hiliteColour;
    const uint8_t top = uint8_t(row + 1);
    uint8_t* codes = p.settings.printerCodeSlot(slot);
    openFramedWindow(p, 3, top, 69, uint8_t(row + 7), colour, colour);

    for (int i = 0; i < shownCodes && codes[i] != codeSlot::endMark; ++i)
        writeThreeDigits(p, uint8_t(top + 1), uint8_t(codesCol + 4 * i), codes[i], colour);
    mouseHide(p);
    writeCodedAt(p, uint8_t(top + 2), codesCol, "Enter code #       in decimal for:  ", colour);
    writePlain(p, uint8_t(top + 2), 41, slotLabels[slot], colour);
    writeCodedAt(p, uint8_t(top + 5), codesCol,
                 "[Enter] on blank string when done.\rEnter 255 as 1st code to Deselect code to prn", colour);
    mouseShow(p);

    int written = 0;
    uint8_t buffer[3 + 4] = {};
    for (;;) {
        writeThreeDigits(p, uint8_t(top + 2), 17, unsigned(written + 1), colour);  // code #
        clearRow(p, uint8_t(top + 3), codesCol, codesCol + 9, colour);
        if (written == codeSlot::maxCodes) {
            codes[written] = codeSlot::endMark;
            break;
        }
        readLineAt(p, uint8_t(top + 3), codesCol, colour, buffer, 3);
        if (buffer[1] == lineInputEscaped) break;
        if (buffer[1] == 0) {
            if (written > 0) codes[written] = codeSlot::endMark;
            break;
        }
        unsigned value = 0;
        if (!lineInputNumber(buffer, value)) {
            beep(p);
            continue;
        }
        codes[written] = uint8_t(value & 0xFF);
        // The row of accepted codes shows the number typed, not its low eight bits: 300
        // shows 300, and 007 shows as 7.
        writeThreeDigits(p, uint8_t(top + 4), uint8_t(codesCol + 5 * written), value, colour);
        ++written;
    }
    closeWindow(p);
}

}  // namespace

void printerCodesEditor(Program& p) {
    const SettingsBlock& st = p.settings;
    SavedCursor keep(p);
    openFramedWindow(p, 0, 6, 70, 19, st.normalColour, p.screen.barColour);
    mouseHide(p);
    writeCodedAt(p, 8, 3, editorText, st.normalColour);
    mouseShow(p);
    for (;;) {
        uint16_t key = 0;
        if (!takeKeyOrRightClick(p, key)) break;
        uint8_t ch = upcase(charOf(key));
        if (ch == key::chr::esc) break;
        const char* found = ch ? std::strchr(slotKeys, ch) : nullptr;
        if (found) {
            int slot = int(found - slotKeys);
            editSlot(p, slot, uint8_t(firstSlotRow + slot));
            setWindow(p, 0, 6, 70, 19);
        }
    }
    mouseWaitRelease(p);
    closeWindow(p);
}

}  // namespace qm
