// Start-up with any AUTOEXEC.BAT: the search for the data directory, the change to whatever
// drive and path its value names (also none, or nonsense), the load of the data file from there
// and the return to the start directory, up to the title screen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/fuzzMachine.h"

namespace fs = std::filesystem;
using namespace qm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& root = fuzz::fixedDrive([](const fs::path& r) {
        fs::create_directories(r / "DATA");
        fs::create_directories(r / "TOOLS" / "QUIL");
        fuzz::writeHostFile(r / "DATA" / "quil5.dat", std::string(198, '\x17'));
        fuzz::writeHostFile(r / "TOOLS" / "QUIL" / "quil5.dat", std::string(20, '\x70'));
    });
    fuzz::writeHostFile(root / "AUTOEXEC.BAT", std::string(reinterpret_cast<const char*>(data), size));
    fuzz::FuzzHost host;  // no keys: the run ends at the title screen
    {
        Machine machine(fuzz::driveConfig(root, host));
        fuzz::runUntilHalted(machine);
        // Start-up returns to the start directory, whatever the value named.
        char dir[64] = {};
        if (!machine.dos().currentDir(0, dir).ok() || dir[0] != 0)
            fuzz::fail(std::string("start-up left the root for \\") + dir);
        if (machine.dos().currentDisk() != 2) fuzz::fail("start-up left drive C:");
    }
    if (host.idles != 1) fuzz::fail("the title screen did not wait for a key");
    return 0;
}
