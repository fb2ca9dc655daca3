#pragma once
// The program's data area: every variable that the program keeps in fixed globals lives in one
// Program object, grouped by the subsystem that owns it. One run = one object, so tests can run
// many programs side by side. Subsystems are free functions or small classes that take it.
#include <cstdint>
#include <string>

#include "program/commandState.h"
#include "program/settingsBlock.h"
#include "program/screenState.h"
#include "program/inputState.h"
#include "program/mouseState.h"
#include "program/menuState.h"
#include "program/fileListState.h"
#include "program/printState.h"
#include "program/viewerState.h"
#include "program/fileOpsState.h"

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

    SettingsBlock settings = defaultSettings();  // program/settingsBlock.h: the data file's 198 bytes
    CommandState cmd;                            // program/commandState.h: start drive, flags, nextMenu ...
    ScreenState screen;      // program/screenState.h: cursor, rectangle, attribute, region stack
    InputState input;        // program/inputState.h: saved keyboard flags, line input result
    MouseState mouse;        // program/mouseState.h
    MenuState menu;          // program/menuState.h: selectedItem, highlightRow
    FileListState fileList;  // program/fileListState.h: find record, nameBuffer, counters
    PrintState print;        // program/printState.h: currentFileName, pass counters, page range
    ViewerState viewer;      // program/viewerState.h: the text viewer's position and flags
    FileOpsState fileOps;    // program/fileOpsState.h: copy target, handles, delete count
    // Why the settings were not saved at the exit, for the line after the run; empty when
    // they were (or the run ended without a save).
    std::string settingsNotSaved;

    // The one large file buffer, used in turn by the viewer, printing, the preview, redirect
    // and copying; each overwrites what the last one left.
    static constexpr uint16_t fileBufferSize = 46000;
    uint8_t fileBuffer[fileBufferSize] = {};
};

}  // namespace qm
