#pragma once
// The small DOS drive and directory services that the list, the Dir and Drive menus, copy and
// move, start-up and shut-down share.
#include <cstdint>

namespace qm {

struct Program;

uint8_t readCurrentDrive(Program& p);                   // 19h: the current drive (0 = A)
void selectDrive(Program& p, uint8_t drive);            // 0Eh; refreshes the drive count
void readCurrentDirectory(Program& p, char* buffer64);  // 47h, default drive, no leading '\'
bool changeDirectory(Program& p, const char* path);     // 3Bh; beeps on failure
// 4300h: `name` is a plain directory (exactly the directory attribute: one with any other bit
// set is not). An empty name names nothing.
bool isPlainDirectory(Program& p, const char* name);
bool driveValid(Program& p, uint8_t drive);  // 36h: drive (0 = A) is not FFFFh
// Free space of `drive` (0 = A) into freeBytes and totalBytes. An invalid drive beeps twice
// and keeps the last values.
bool driveFreeSpace(Program& p, uint8_t drive);

}  // namespace qm
