#pragma once
// A whole run of Quillmate on the test machine, from the title screen to the exit through the
// quit dialog, with what a user sees of it: the beeps before the title screen and at the exit,
// and the drive and directory that are current when it has ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/listRun.h"
#include "program/settingsBlock.h"
#include "machine/machine.h"
#include "support/testMachine.h"

namespace qm::test {

// The bytes of a block, as the data file holds them.
inline std::string blockBytes(const SettingsBlock& b) {
    return std::string(reinterpret_cast<const char*>(&b), sizeof b);
}

inline std::string defaultBytes() { return blockBytes(defaultSettings()); }

// A full data file that differs from the defaults in its normal colour.
inline std::string dataFileWithNormal(uint8_t normalColour) {
    SettingsBlock b = defaultSettings();
    b.normalColour = normalColour;
    b.listColour = normalColour;
    return blockBytes(b);
}

struct RunResult {
    uint64_t beepsAtStart = 0;  // up to the title screen
    uint64_t beepsAtExit = 0;   // from the Yes of the quit dialog to the end
    uint8_t titleColour = 0;    // the title screen's background: normalColour as loaded
    bool ended = false;
    int exitCode = -1;
    std::string settingsNotSaved;  // the line after the run, when the settings were not saved
};

// Starts Quillmate, takes the title screen away with a key, runs `inList` on the list screen
// and leaves through the quit dialog.
inline RunResult runAndQuit(TestMachine& t, const std::function<void()>& inList = {}) {
    RunResult r;
    t.startQuillmate();
    r.beepsAtStart = t.beeps();
    r.titleColour = t.attrAt(24, 0);
    t.press("space");
    t.settle();
    if (inList) inList();
    t.press("esc");
    uint64_t before = t.beeps();
    t.press("y");
    r.beepsAtExit = t.beeps() - before;
    r.ended = t.ended();
    r.exitCode = t.exitCode();
    r.settingsNotSaved = t.settingsNotSaved();
    return r;
}

// The drive (0 = A) and directory ("\" for the root) current on the machine; only once the
// program has ended.
inline std::pair<char, std::string> currentPlace(TestMachine& t) {
    Dos& dos = t.machine().dos();
    char buffer[80] = {};
    char drive = char('A' + dos.currentDisk());
    dos.currentDir(0, buffer);
    return {drive, std::string("\\") + buffer};
}

}  // namespace qm::test
