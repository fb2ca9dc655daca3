#pragma once
// The command loop's state: start drive and directory, the data directory, the flags the list
// keys and the jobs leave for the loop, and the menu-hop code.
#include <cstdint>

namespace qm {

struct CommandState {
    uint8_t startDrive = 0;
    char startDirectory[66] = {};   // "\" + DOS function 47h's answer, NUL-terminated
    uint8_t currentDrive = 0;
    uint8_t dataDrive = 0;
    char dataPath[66] = {};         // from AUTOEXEC.BAT, up to 65 characters + NUL
    uint16_t savedKeyboardFlags = 0;
    uint8_t nextMenu = 0;           // 1..9: the menu open or the neighbour it was left towards
    uint8_t refreshRequested = 0;
    uint8_t rescanRequested = 0;
    uint8_t filesChanged = 0;
    uint8_t pageRangeRequest = 0;
    uint8_t pageRangeMode = 0;
    uint8_t copyDiskFull = 0;
    uint8_t redirectRedraw = 0;
    uint8_t paperOutAtLastTest = 0; // the last printer-ready test found the paper out
};

} // namespace qm
