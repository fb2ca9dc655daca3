#pragma once
// The file list's state. The list itself is the grid of cells on the screen (rows 5 to 23);
// only the DOS find record, the name buffer and a few counters are kept here.
#include <cstdint>

namespace qm {

struct FileListState {
    uint8_t findRecord[43] = {};  // the DTA of every find call
    char nameBuffer[13] = {};     // name of the found entry / of the entry under the cursor
    uint8_t scanPhase = 0;        // 0 directories, 1 files
    // Entries found since the last full redraw, drawn or skipped. Wide, so that it never
    // wraps back to 0 ("nothing found") in a large directory.
    uint32_t foundCount = 0;
    uint32_t listCounter = 0;  // 1 at the start of a scan, +1 per entry drawn, across pages
    uint8_t pageFull = 0;
    uint16_t lastFindResult = 0;       // 0 or the DOS error of the last find-next; 12h: no more
    uint8_t searchEnded = 0;           // the file search has met its end: no find-next is due
    uint8_t endHits = 0;               // PgDn's that found the search at its end
    uint8_t driveErrorCount = 0;       // drive errors met by scans in this run; never reset
    uint8_t listRow = 5, listCol = 1;  // the list cursor's cell, kept across screens

    uint8_t infoDisplayOn = 1;
    uint8_t bottomReached = 0;  // cellDown did not move
    uint8_t endReached = 0;     // cellRight did not move
    uint8_t visibleWalk = 0;    // findNextMarked steps the visible cursor (copy and move)
    uint8_t walkEnded = 0;      // findNextMarked found no further marked cell
    // For the print job: the walk found a marked file. Part of the job's flags, cleared at its
    // start; nothing reads it (the job goes by noMoreFiles).
    uint8_t markedFileFound = 0;
    uint8_t noMoreFiles = 0;  // for the print job: the walk ended

    uint8_t logicalDrives = 5;  // DOS 0Eh's answer at the last drive selection
    uint32_t freeBytes = 0;     // last successful free-space query
    uint32_t totalBytes = 0;
};

}  // namespace qm
