// Drive and directory services over DOS functions 0Eh, 19h, 36h, 3Bh and 47h.
#include "filelist/driveServices.h"

#include <cstring>

#include "program/program.h"
#include "machine/machine.h"
#include "screen/keyboard.h"

namespace qm {

uint8_t readCurrentDrive(Program& p) { return p.m.dos().currentDisk(); }

void selectDrive(Program& p, uint8_t drive) { p.fileList.logicalDrives = p.m.dos().selectDisk(drive); }

void readCurrentDirectory(Program& p, char* buffer64) {
    buffer64[0] = 0;
    if (!p.m.dos().currentDir(0, buffer64).ok()) buffer64[0] = 0;
    buffer64[63] = 0;
}

bool changeDirectory(Program& p, const char* path) {
    if (p.m.dos().changeDir(path).ok()) return true;
    beep(p);
    return false;
}

bool isPlainDirectory(Program& p, const char* name) {
    uint16_t attributes = 0;
    return name[0] && p.m.dos().getAttributes(name, attributes).ok() && attributes == attr::directory;
}

bool driveValid(Program& p, uint8_t drive) {
    return p.m.dos().freeSpace(uint8_t(drive + 1)).sectorsPerCluster != 0xFFFF;
}

bool driveFreeSpace(Program& p, uint8_t drive) {
    DiskFreeInfo info = p.m.dos().freeSpace(uint8_t(drive + 1));
    if (info.sectorsPerCluster == 0xFFFF) {
        beep(p);
        beep(p);
        return false;
    }
    // Products of three 16-bit values; DOS's answers keep them within 32 bits, and anything
    // larger is held at the top rather than wrapped.
    auto bytes = [&](uint16_t clusters) {
        uint64_t b = uint64_t(clusters) * info.sectorsPerCluster * info.bytesPerSector;
        return b > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(b);
    };
    p.fileList.freeBytes = bytes(info.availableClusters);
    p.fileList.totalBytes = bytes(info.totalClusters);
    return true;
}

}  // namespace qm
