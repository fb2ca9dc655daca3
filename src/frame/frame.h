#pragma once
// The program's spine: start-up, the title screen, the command loop with its menu ring, the
// quit dialog and shut-down.

#include <string>

#include "program/program.h"

namespace qm {

// The program's entry: runs start-up, the command loop and shut-down; returns the exit code:
// 0, or settingsNotSavedExit when the settings could not be saved, with the reason in
// `settingsNotSaved` for the line after the run.
constexpr int settingsNotSavedExit = 3;
int runProgram(Machine& machine, Build build, std::string* settingsNotSaved = nullptr);

void startUp(Program& p);  // machine, settings and start directory, up to the title screen
void titleScreen(Program& p);
void commandLoop(Program& p);  // returns when the quit dialog was answered Yes
// The quit dialog's answer; a hop out of it leaves the neighbour in nextMenu.
enum class QuitAnswer : uint8_t { no, yes };
QuitAnswer quitDialog(Program& p);
void diskFullNotice(Program& p);
void shutDown(Program& p);

// The logo as one coded display string (frame/logo.cpp).
const char* logoText();

}  // namespace qm
