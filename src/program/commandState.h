#pragma once
// The command loop's state: start drive and directory, the data directory, the menu-hop code
// and what a running print job and the printer test keep. What a key, a menu or a job asks of
// the loop comes back as its result, never through a field here.
#include <cstdint>

namespace qm {

struct CommandState {
    uint8_t startDrive = 0;
    char startDirectory[66] = {};  // "\" + DOS function 47h's answer, NUL-terminated
    uint8_t dataDrive = 0;
    char dataPath[66] = {};  // from AUTOEXEC.BAT, up to 65 characters + NUL
    uint16_t savedKeyboardFlags = 0;
    uint8_t nextMenu = 0;  // 1..9: the menu open or the neighbour it was left towards
    // The running print job prints a range of pages: set for the job's length by
    // runPrintJob, read by the job's steps and by the print engine on every page.
    uint8_t pageRangeMode = 0;
    uint8_t paperOutAtLastTest = 0;  // the last printer-ready test found the paper out
};

}  // namespace qm
