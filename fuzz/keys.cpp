// The whole program driven by any string of keys and mouse actions: menus, the list, the Dir
// and Drive menus with typed paths, marks, toggles, help and setup screens, the quit dialog.
// Each input byte is one action; nothing may crash, read outside a field or touch a host file
// outside the drives. A run that reaches the quit dialog's Yes simply ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fuzzMachine.h"
#include "frame/frame.h"
#include "program/program.h"
#include "machine/bios/keyCodes.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

const std::string sentinel = "OUTSIDE THE DRIVES";

fs::path base() { return fuzz::scratchBase(); }

// C: with a few files, a subdirectory and the data directory; D: with one file. Rebuilt for
// every run, since copy, move and delete may change it.
void buildFixture() {
    for (const char* d : {"c", "d"}) {
        std::error_code ec;
        fs::remove_all(base() / d, ec);
    }
    fs::path c = base() / "c";
    fs::create_directories(c / "SUB" / "DEEP");
    fs::create_directories(c / "DATA");
    fs::create_directories(base() / "d");
    fuzz::writeHostFile(c / "AUTOEXEC.BAT", "SET QUILDATA=C:\\DATA\r\n");
    fuzz::writeHostFile(c / "README.TXT", "A short text.\r\nSecond line.\r\n\x0c\r\n");
    fuzz::writeHostFile(c / "BOX.TXT", "\xc9\xcd\xbb\r\n\xba \xba\r\n\xc8\xcd\xbc\r\n");
    fuzz::writeHostFile(c / "long name.text", std::string(3000, 'w'));
    fuzz::writeHostFile(c / "SUB" / "INNER.TXT", "inner\r\n");
    fuzz::writeHostFile(base() / "d" / "OTHER.DOC", "other\r\n");
    fuzz::writeHostFile(base() / "SECRET.TXT", sentinel);
}

// The keys an action byte stands for: the list's and the menus' keys, letters and digits
// for names and paths, and the path characters.
const std::vector<uint16_t>& keyTable() {
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> t = {key::esc, key::enter, key::space, key::backspace, key::tab,
                                   key::up,  key::down,  key::left,  key::right,     key::home,
                                   key::end, key::pgUp,  key::pgDn,  key::ins,       key::del};
        for (int n = 1; n <= 10; ++n) t.push_back(key::f(n));
        for (char c = 'A'; c <= 'Z'; ++c) {
            t.push_back(key::altLetter(c));
            t.push_back(key::ctrlLetter(c));
        }
        for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789\\.:*?~ -_")) {
            if (auto w = biosKeyFromChar(uint8_t(c))) t.push_back(*w);
        }
        return t;
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    buildFixture();
    size_t at = 0;
    int mouseX = 0, mouseY = 0;
    fuzz::FuzzHost host([&](Machine& m) {
        if (at >= size) return false;
        uint8_t b = data[at++];
        if (b < 0xF0) {
            m.pushKey(keyTable()[b % keyTable().size()]);
        } else if (b < 0xF8) {  // the mouse to a cell given by the next byte, row-major
            uint8_t cell = at < size ? data[at++] : 0;
            mouseX = (cell % 80) * 8;
            mouseY = (cell * 7 % 25) * 8;
            m.mouse().hostMove(mouseX, mouseY);
        } else {  // a button pressed or released
            m.mouse().hostButtons(uint16_t(b & 0x07));
        }
        return true;
    });
    MachineConfig config = fuzz::driveConfig(base() / "c", host);
    config.drives.push_back({'D', (base() / "d").string()});
    {
        Machine machine(std::move(config));
        try {
            runProgram(machine, Build::biosPrinter);  // the quit dialog answered Yes
        } catch (const MachineHalt&) {}
    }
    for (const auto& entry : fs::directory_iterator(base())) {
        std::string n = entry.path().filename().string();
        if (n != "c" && n != "d" && n != "SECRET.TXT") fuzz::fail("\"" + n + "\" appeared beside the drives");
    }
    if (fuzz::readHostFile(base() / "SECRET.TXT") != sentinel) fuzz::fail("a file outside the drives changed");
    return 0;
}
