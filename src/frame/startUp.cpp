// Start-up in its fixed order, and the title screen.
#include <memory>

#include "frame/dataFile.h"
#include "filelist/fileList.h"
#include "frame/frame.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

// Every critical error fails the call, so a drive that is not ready gives the program an
// error code and DOS never prompts. Touches no program state.
uint8_t criticalErrorHandler(const CriticalError&) { return 3; }

}  // namespace

void startUp(Program& p) {
    Machine& m = p.m;
    Dos& dos = m.dos();
    detectVideo(p);
    dos.setCriticalErrorHandler(criticalErrorHandler);
    mouseReset(p);
    if (p.mouse.mousePresent) mouseDefinePointer(p);
    saveKeyboardFlags(p);

    p.cmd.startDrive = dos.currentDisk();
    p.cmd.dataDrive = p.cmd.startDrive;
    locateDataDirectory(p);

    hideCursor(p);
    clearScreen(p);

    dos.selectDisk(p.cmd.startDrive);
    p.cmd.startDirectory[0] = '\\';
    if (!dos.currentDir(0, p.cmd.startDirectory + 1).ok()) p.cmd.startDirectory[1] = 0;

    // Enters the data directory (data drive test, change to dataPath), reads the file and
    // returns to the start drive and directory.
    loadSettings(p);

    flushKeyboard(p);
    titleScreen(p);
}

void titleScreen(Program& p) {
    ScreenState& s = p.screen;
    const SettingsBlock& st = p.settings;
    s.transparentSpaces = 1;
    setWindow(p, 0, 0, 79, 24);
    s.textAttr = st.normalColour;
    clearWindow(p);

    // Three copies stack into a shadowed picture: blanks leave what lies below.
    if (s.videoSegment != 0xB000) {
        gotoCell(p, 2, 0);
        s.winLeft = 0;
        s.textAttr = st.normalColour;
        writeCoded(p, logoText());
    }
    gotoCell(p, 3, 1);
    s.winLeft = 1;
    s.textAttr = st.markColour;
    writeCoded(p, logoText());
    gotoCell(p, 3, 2);
    s.winLeft = 2;
    s.textAttr = st.hiliteColour;
    writeShaded(p, logoText());
    s.transparentSpaces = 0;

    flushKeyboard(p);
    gotoCell(p, 23, 55);
    s.textAttr = st.cursorColour;
    writeCoded(p, " Press a key \r");

    for (;;) {
        uint16_t key = 0;
        if (takeKey(p, key)) break;
        mousePresses(p);
        if (p.mouse.anyDown) {
            // The click only ends the title screen: a button still held must not reach the
            // list, whose first poll would take it as a click on its first file.
            mouseWaitRelease(p);
            break;
        }
        waitForInput(p);
    }
}

int runProgram(Machine& machine, Build build, std::string* settingsNotSaved) {
    // One data area for the whole run, made once before anything else happens.
    auto program = std::make_unique<Program>(machine, build);
    Program& p = *program;
    startUp(p);
    mouseShow(p);
    fullRedraw(p);
    commandLoop(p);
    shutDown(p);
    if (p.settingsNotSaved.empty()) return 0;
    if (settingsNotSaved) *settingsNotSaved = p.settingsNotSaved;
    return settingsNotSavedExit;
}

}  // namespace qm
