// The mouse scroll speed prompt (Ctrl-S), the exchange of the mouse buttons (Ctrl-B) and the
// line numbering switch (Ctrl-N, or a click on its indicator), each with its own window.
#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"
#include "setup/setup.h"
#include "setup/setupWindow.h"

namespace qm {

namespace {

constexpr unsigned messagePause = 15;  // busyPause units a message stays up
constexpr unsigned fastestSpeed = 100;

// A message that stays for a moment and goes again without waiting for a key.
void showMessage(Program& p, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t textRow,
                 uint8_t textCol, const char* text) {
    SavedCursor keep(p);
    const uint8_t colour = p.settings.normalColour;
    openFramedWindow(p, left, top, right, bottom, colour, colour);
    mouseHide(p);
    writeCodedAt(p, textRow, textCol, text, colour);
    mouseShow(p);
    busyPause(p, messagePause);
    closeWindow(p);
}

}  // namespace

void mouseSpeedPrompt(Program& p) {
    SavedCursor keep(p);
    const uint8_t colour = p.settings.normalColour;
    openFramedWindow(p, 20, 10, 60, 15, colour, colour);
    writeThreeDigits(p, 14, 33, p.settings.mouseScrollSpeed, colour);
    mouseHide(p);
    writeCodedAt(p, 11, 25, "Enter mouse scroll speed (0-100)\r\r\rSet at:", colour);
    mouseShow(p);
    uint8_t buffer[3 + 4] = {};
    for (;;) {
        readLineAt(p, 12, 33, colour, buffer, 3);
        // Esc or an empty line: no change
        if (buffer[1] == 0 || buffer[1] == lineInputEscaped) break;
        unsigned speed = 0;
        if (lineInputNumber(buffer, speed)) {
            p.settings.mouseScrollSpeed = uint8_t(speed < fastestSpeed ? speed : fastestSpeed);
            break;
        }
        beep(p);
        // The refused text goes, so the line is typed afresh in an empty field.
        mouseHide(p);
        writePlain(p, 12, 33, "   ", colour);
        mouseShow(p);
    }
    closeWindow(p);
}

void toggleMouseButtons(Program& p) {
    p.settings.mouseReversed = flipNonZeroIsOn(p.settings.mouseReversed);
    showMessage(p, 25, 10, 55, 14, 12, 27,
                p.settings.mouseReversed ? " MOUSE BUTTONS REVERSE" : "MOUSE BUTTONS SET NORMAL");
}

void toggleLineNumbers(Program& p) {
    p.settings.lineNumbers = flipNonZeroIsOn(p.settings.lineNumbers);
    drawLineNumberIndicator(p);
    beep(p);
    showMessage(p, 40, 20, 64, 22, 21, 43, p.settings.lineNumbers ? "Line numbering on:" : "Line numbering off:");
}

}  // namespace qm
