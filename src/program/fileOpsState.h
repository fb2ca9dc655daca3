#pragma once
// Copy, move and delete: the typed target directory, the file being copied and the count of a
// delete run.
#include <cstdint>

namespace qm {

struct FileOpsState {
    static constexpr uint8_t targetCapacity = 65;
    // Line input: [0] capacity, [1] result, [2..] the text, 0Dh, 00h.
    uint8_t targetInput[2 + targetCapacity + 2] = {};
    // The normalised target directory (a leading and a trailing backslash may have been added),
    // then the name of each file, written at targetNameAt.
    char targetPath[2 + 1 + targetCapacity + 1 + 13] = {};
    uint8_t targetNameAt = 0;
    uint8_t targetDrive = 0;  // 0 = A
    uint16_t sourceHandle = 0, targetHandle = 0;
    uint16_t fileTime = 0, fileDate = 0;
    uint16_t bytesRead = 0;
    uint16_t deletedCount = 0;
    bool moving = false;  // the copy job moves: its texts and its end of each file
};

}  // namespace qm
