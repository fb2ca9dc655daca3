// DOS path handling against drives whose host names are anything but 8.3: blanks, UTF-8,
// backslashes, colons, 255 bytes, names that differ only in case, a host name that looks like
// an alias, a pipe and a dangling link. The input is a string of DOS calls with any paths.
//
// What must hold whatever the paths: no call reaches a host file outside its drive's root;
// every name that find returns is a valid upper-case 8.3 name, unique in its directory, and
// names the same entry when it is handed back to DOS; the current directory stays a DOS path.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "common/fuzzMachine.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

const std::string sentinel = "OUTSIDE THE DRIVE";

fs::path base() { return fuzz::scratchBase(); }
fs::path driveC() { return base() / "drive"; }
fs::path driveD() { return base() / "d"; }

void buildFixture() {
    std::error_code ec;
    fs::remove_all(driveC(), ec);
    fs::remove_all(driveD(), ec);
    fs::create_directories(driveC() / "dir with space");
    fs::create_directories(driveC() / "SUB" / "DEEPER");
    fs::create_directories(driveC() / "\xc3\x84\xc3\x96\xc3\x9c");  // ÄÖÜ
    fs::create_directories(driveD() / "TOOLS");
    // clang-format would put each of two adjacent literals on a line of its own: the first ends a
    // hex escape.
    // clang-format off
    const char* files[] = {
        "with blank.txt", "\xc3\xbc" "n\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9.txt", "back\\slash.txt",
        "co:lon.txt", "README.TXT", "readme.txt", "ReadMe.Txt", "longfilename.text",
        "LONGFI~1.TXT", ".hidden", "a.b.c", "noext", "trailing.", "x.toolong",
        "dir with space/inner.txt", "SUB/DEEPER/X.TXT", "SUB/a b", "SUB/A~1",
    };
    // clang-format on
    for (const char* f : files) fuzz::writeHostFile(driveC() / f, f);
    fuzz::writeHostFile(driveC() / (std::string(251, 'n') + ".txt"), "long");
    fuzz::writeHostFile(driveD() / "TOOLS" / "TOOL.EXE", "tool");
    ::mkfifo((driveC() / "fifo").c_str(), 0600);
    fs::create_symlink("nowhere", driveC() / "dangling", ec);
    // Beside and above the drives' roots: no DOS path may reach these.
    fs::create_directories(base() / "outside");
    fuzz::writeHostFile(base() / "outside" / "SECRET.TXT", sentinel);
    fuzz::writeHostFile(base() / "SECRET.TXT", sentinel);
}

bool dirty = true;  // a call may have created or removed something: rebuild before the next run

bool validNameChar(uint8_t c) {
    if (c >= 0x80) return true;  // code page 437 letters
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

// "NAME.EXT": 1 to 8 characters, optionally a dot and 1 to 3 more; "." and ".." as they are.
bool valid83(const std::string& name) {
    if (name == "." || name == "..") return true;
    size_t dot = name.find('.');
    std::string stem = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : stem + ext)
        if (!validNameChar(uint8_t(c))) return false;
    return true;
}

struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // A path: bytes up to a NUL or 0FFh, at most 200 of them.
    std::string path() {
        std::string s;
        while (at < size && data[at] != 0 && data[at] != 0xFF && s.size() < 200) s += char(data[at++]);
        if (at < size) ++at;
        return s;
    }
};

void checkRead(Dos& dos, uint16_t handle) {
    char buffer[256];
    DosResult r = dos.read(handle, buffer, sizeof buffer);
    if (r.ok() && std::string(buffer, std::min<size_t>(r.ax, sizeof buffer)).find(sentinel) != std::string::npos)
        fuzz::fail("a DOS path opened a host file outside the drive");
}

// Every entry of the current directory: a valid, unique 8.3 name that finds itself again.
void checkListing(Dos& dos) {
    uint8_t record[findRecord::size] = {};
    dos.setDta(record);
    std::set<std::string> seen;
    int count = 0;
    for (DosResult r = dos.findFirst("*.*", attr::directory | attr::hidden | attr::system); r.ok() && count < 500;
         r = dos.findNext(), ++count) {
        const char* raw = reinterpret_cast<const char*>(record + findRecord::name);
        if (::memchr(raw, 0, 13) == nullptr) fuzz::fail("find returned a name without its NUL");
        std::string name(raw);
        if (!valid83(name)) fuzz::fail("find returned \"" + name + "\", not an 8.3 name");
        if (!seen.insert(name).second) fuzz::fail("find returned \"" + name + "\" twice");
        if (name == "." || name == "..") continue;
        uint16_t attributes = 0;
        uint8_t found = record[findRecord::attribute];
        if (!dos.getAttributes(name.c_str(), attributes).ok())
            fuzz::fail("\"" + name + "\" from find is not found by its own name");
        if ((attributes & attr::directory) != (found & attr::directory))
            fuzz::fail("\"" + name + "\" is a directory to one call and a file to the other");
        dos.setDta(record);
    }
}

void checkCurrentDir(Dos& dos, uint8_t drive) {
    char buffer[64];
    std::memset(buffer, 0x55, sizeof buffer);
    if (!dos.currentDir(drive, buffer).ok()) return;
    if (::memchr(buffer, 0, sizeof buffer) == nullptr) fuzz::fail("current directory without its NUL");
    std::string dir(buffer);
    if (!dir.empty() && (dir.front() == '\\' || dir.back() == '\\'))
        fuzz::fail("current directory \"" + dir + "\" with a backslash at an end");
    size_t start = 0;
    while (!dir.empty() && start <= dir.size()) {
        size_t end = dir.find('\\', start);
        std::string part = dir.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!valid83(part) || part == "." || part == "..")
            fuzz::fail("current directory \"" + dir + "\" has the part \"" + part + "\"");
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void checkNothingOutside() {
    for (const auto& entry : fs::directory_iterator(base())) {
        std::string n = entry.path().filename().string();
        if (n != "drive" && n != "d" && n != "outside" && n != "SECRET.TXT")
            fuzz::fail("a DOS call made \"" + n + "\" beside the drives");
    }
    for (const auto& entry : fs::directory_iterator(base() / "outside"))
        if (entry.path().filename() != "SECRET.TXT") fuzz::fail("a DOS call wrote outside the drive");
    if (fuzz::readHostFile(base() / "SECRET.TXT") != sentinel ||
        fuzz::readHostFile(base() / "outside" / "SECRET.TXT") != sentinel)
        fuzz::fail("a DOS call changed a file outside the drive");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (dirty) {
        buildFixture();
        dirty = false;
    }
    fuzz::FuzzHost host;
    MachineConfig config = fuzz::driveConfig(driveC(), host);
    config.drives.push_back({'D', driveD().string()});
    Machine machine(std::move(config));
    Dos& dos = machine.dos();
    dos.setCriticalErrorHandler([](const CriticalError&) { return uint8_t(3); });

    Reader in{data, size};
    for (int calls = 0; in.more() && calls < 64; ++calls) {
        uint8_t op = in.byte();
        switch (op % 9) {
        case 0: dos.changeDir(in.path().c_str()); break;
        case 1: {
            uint16_t attributes = 0;
            dos.getAttributes(in.path().c_str(), attributes);
            break;
        }
        case 2: {
            DosResult r = dos.open(in.path().c_str(), uint8_t(op >> 4) % 3);
            if (r.ok()) {
                checkRead(dos, r.ax);
                dos.close(r.ax);
            }
            break;
        }
        case 3: {
            uint8_t record[findRecord::size] = {};
            dos.setDta(record);
            std::string pattern = in.path();
            int steps = 0;
            for (DosResult r = dos.findFirst(pattern.c_str(), in.byte()); r.ok() && steps < 300;
                 r = dos.findNext(), ++steps) {
                if (::memchr(record + findRecord::name, 0, 13) == nullptr)
                    fuzz::fail("find returned a name without its NUL");
            }
            break;
        }
        case 4: dos.selectDisk(uint8_t(in.byte() % 30)); break;
        case 5: {
            dirty = true;
            DosResult r = dos.create(in.path().c_str(), 0);
            if (r.ok()) {
                dos.write(r.ax, "new", 3);
                dos.close(r.ax);
            }
            break;
        }
        case 6:
            dirty = true;
            dos.remove(in.path().c_str());
            break;
        case 7: checkCurrentDir(dos, uint8_t(in.byte() % 5)); break;
        case 8: {
            uint32_t position = 0;
            DosResult r = dos.open(in.path().c_str(), 0);
            if (r.ok()) {
                dos.seek(r.ax, uint8_t(in.byte() % 4), int32_t(in.byte() << 8 | in.byte()) - 32768, position);
                checkRead(dos, r.ax);
                dos.close(r.ax);
            }
            break;
        }
        }
    }
    checkCurrentDir(dos, 0);
    checkListing(dos);
    checkNothingOutside();
    return 0;
}
