// The box character editor: one replacement character for each class of line-drawing
// characters, offered in class order with a representative IBM character.
#include "screen/cellIo.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"
#include "setup/boxClasses.h"
#include "setup/setup.h"
#include "setup/setupWindow.h"

namespace qm {

namespace {

constexpr uint8_t shownRow = 13, inputRow = 15, valueCol = 30;

}  // namespace

void userBoxEditor(Program& p) {
    const uint8_t colour = p.settings.normalColour;
    SavedCursor keep(p);
    openFramedWindow(p, 5, 12, 50, 17, colour, colour);
    mouseHide(p);
    writeCodedAt(p, 13, 7, "Change IBM Character\r\r                 to:", colour);
    mouseShow(p);

    uint8_t buffer[1 + 4] = {};
    for (int i = 0; i < boxClass::count; ++i) {
        uint8_t& entry = p.settings.userBoxChars[i];
        mouseHide(p);
        p.screen.textAttr = colour;
        if (i < boxClass::lineClasses) {
            gotoCell(p, shownRow, valueCol);
            putCell(p, boxClass::representative[i]);
        } else {
            writeCodedAt(p, shownRow, valueCol, "Other characters\r       above 127", colour);
        }
        gotoCell(p, inputRow, valueCol);
        putCell(p, entry);
        mouseShow(p);
        readLineAt(p, inputRow, valueCol, colour, buffer, 1);
        if (buffer[1] == lineInputEscaped) break;  // Esc: the rest keep their values
        if (buffer[1] == 1) entry = buffer[2];
    }
    closeWindow(p);
    hideCursor(p);
}

}  // namespace qm
