#pragma once
// The program's data area: every variable that the program keeps in fixed globals lives in one
// Program object, grouped by the subsystem that owns it. One run = one object, so tests can run
// many programs side by side. Subsystems are free functions or small classes that take it.
#include <cstdint>

#include "frame/commandState.h"
#include "frame/settingsBlock.h"
#include "screen/screenState.h"
#include "screen/inputState.h"
#include "screen/mouseState.h"
#include "screen/menuState.h"
#include "filelist/fileListState.h"

namespace qm {

class Machine;

// The two deliverables differ only in this value, chosen in main().
enum class Build : uint8_t {
    biosPrinter,  // quillmate: BIOS printer service, readiness test, printer error dialog
    dosPrinter,   // quillmate-dosprint: DOS printer device, no readiness test
};

struct Program {
    Program(Machine& machine, Build variant) : m(machine), build(variant) {}
    Machine& m;
    Build build;

    SettingsBlock settings = defaultSettings();  // frame/settingsBlock.h: the data file's 198 bytes
    CommandState cmd;         // frame/commandState.h: start drive, flags, nextMenu ...
    ScreenState screen;       // screen/screenState.h: cursor, rectangle, attribute, region stack
    InputState input;         // screen/inputState.h: saved keyboard flags, line input result
    MouseState mouse;         // screen/mouseState.h
    MenuState menu;           // screen/menuState.h: selectedItem, highlightRow
    FileListState fileList;   // filelist/fileListState.h: find record, nameBuffer, counters
};

// The program's entry: runs start-up, the command loop and shut-down; returns the exit code.
int runProgram(Machine& machine, Build build);

// Clears the screen, rescans the directory from its first page and draws the whole list
// screen around it (frame/fullRedraw.cpp).
void fullRedraw(Program& p);

} // namespace qm
