// The data file as the program meets it at start-up: any bytes, any length, read over the
// settings block; then the title screen, the full redraw of the list and one pass of the list
// screen, which draws every colour, the file mask's scan and the status line from the block.
// The run ends while the list waits, so the data file must be left exactly as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/fuzzMachine.h"
#include "machine/bios/keyCodes.h"

namespace fs = std::filesystem;
using namespace qm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // C: holds the batch file that names C:\DATA, a few files and a subdirectory to list.
    const fs::path& root = fuzz::fixedDrive([](const fs::path& r) {
        fs::create_directories(r / "DATA");
        fs::create_directories(r / "SUB");
        fuzz::writeHostFile(r / "AUTOEXEC.BAT", "SET QUILDATA=C:\\DATA\r\n");
        fuzz::writeHostFile(r / "README.TXT", "hello\r\n");
        fuzz::writeHostFile(r / "NOTES.DOC", std::string(700, 'x'));
        fuzz::writeHostFile(r / "EMPTY", "");
        fuzz::writeHostFile(r / "SUB" / "INNER.TXT", "inner\r\n");
    });
    const fs::path dataFile = root / "DATA" / "quil5.dat";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::writeHostFile(dataFile, bytes);

    fuzz::FuzzHost host({key::enter});  // leaves the title screen; the list then waits
    {
        Machine machine(fuzz::driveConfig(root, host));
        fuzz::runUntilHalted(machine);
    }
    if (host.idles < 2) fuzz::fail("the list screen never waited for a key");
    if (fuzz::readHostFile(dataFile) != bytes) fuzz::fail("the data file changed during the run");
    return 0;
}
