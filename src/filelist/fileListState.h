#pragma once
// The file list's state. The list itself is the grid of cells on the screen (rows 5 to 23);
// only the DOS find record, the name buffer and a few counters are kept here.
#include <cstdint>

namespace qm {

struct FileListState {
    uint8_t findRecord[43] = {};    // the DTA of every find call
    char nameBuffer[13] = {};       // name of the found entry / of the entry under the cursor
    uint32_t foundCount = 0;        // entries found by the last scan; 0 only when none
    uint8_t listCounter = 0;
    uint8_t pageFull = 0;
    uint16_t lastFindResult = 0;
    uint8_t listRow = 5, listCol = 1;  // the list cursor's cell
};

} // namespace qm
