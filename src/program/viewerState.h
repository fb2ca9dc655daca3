#pragma once
// The text viewer's state: alive only while the viewer runs, set afresh at its every start.
// The loaded text itself is in Program::fileBuffer.
#include <cstdint>

namespace qm {

struct ViewerState {
    uint16_t handle = 0;  // DOS handle of the file, open from the load to the end
    bool fileOpen = false;
    uint16_t loaded = 0;    // bytes of the one read, 0 to 46000
    uint16_t position = 0;  // offset of the first byte not shown (the row below the page)
    // The number of the line that begins at `position`, from 1. Unsigned: a text of 46000
    // line feeds reaches 46001, which a signed 16-bit counter could not hold.
    uint16_t lineCounter = 1;
    uint8_t endFlag = 0;                 // a display step found no more text after the position
    uint8_t quitFlag = 0;                // Esc or the right button
    uint8_t lineBytes = 0;               // bytes of the row being written, line feeds not counted
    uint8_t savedRow = 0, savedCol = 0;  // the logical cursor before the viewer
};

}  // namespace qm
