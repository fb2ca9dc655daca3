/*
 * Runs the program inside the fuzzing process on a drive C: that is a scratch host directory. The
 * host feeds it keys or scripted actions whenever it idles and, when none are left, throws
 * MachineHalt, which unwinds the program back to the runner. The scratch directory is made on
 * first use, shared by later inputs and removed at normal exit.
 */
#include "fuzzMachine.h"

#include "frame/frame.h"
#include "program/program.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qm::fuzz {

namespace fs = std::filesystem;

// A callback replaces the key script entirely. The count goes up before the halt, so a run without
// keys ends with idles at 1.
void FuzzHost::idle(Machine& m) {
    ++idles;
    if (onIdle_) {
        if (!onIdle_(m)) throw MachineHalt{};
        return;
    }
    if (next_ >= script_.size()) throw MachineHalt{};
    m.pushKey(script_[next_++]);
}

void FuzzHost::busy(Machine& m) {
    ++busies;
    constexpr uint64_t busyStep = 64;  // busy polls between two actions
    // The callback acts at polls 64, 128 and so on; script keys are handed out only when idle.
    if (!onIdle_ || busies % busyStep != 0) return;
    // Once the actions are used up every button is let go, and the program must come to rest.
    if (!onIdle_(m)) m.mouse().hostButtons(0);
}

MachineConfig driveConfig(const fs::path& root, FuzzHost& host) {
    MachineConfig config;
    config.drives.push_back({'C', root.string()});
    config.startDrive = 'C';
    config.host = &host;
    return config;
}

namespace {
fs::path makeBase() {
    std::string templ = (fs::temp_directory_path() / "qmfuzz-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}
// Never deleted, so the path is still valid when the exit handler reads it.
fs::path* base = nullptr;
void removeBase() {
    std::error_code ec;
    if (base) fs::remove_all(*base, ec);
}
}  // namespace

const fs::path& scratchBase() {
    if (!base) {
        base = new fs::path(makeBase());
        std::atexit(removeBase);
    }
    return *base;
}

const fs::path& scratchDrive() {
    return fixedDrive([](const fs::path&) {});
}

const fs::path& fixedDrive(const std::function<void(const fs::path&)>& fill) {
    // Initialised once per process: `fill` runs only on the first call, and a later call with
    // another one, or after scratchDrive(), gets the directory as it stands.
    static const fs::path root = [&fill] {
        fs::path r = scratchBase() / "c";
        fs::create_directories(r);
        fill(r);
        return r;
    }();
    return root;
}

void runUntilHalted(Machine& machine) {
    try {
        runProgram(machine, Build::biosPrinter);
        // MachineHalt is the only expected way out; other exceptions pass through to the caller.
        fail("the program ended without being asked to");
    } catch (const MachineHalt&) {}
}

void emptyDirectory(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

void writeHostFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.good()) fail("could not write " + path.string());
}

// A file that can't be opened reads as an empty string, just like an empty one.
std::string readHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// abort() skips the exit handlers, so the scratch directory stays behind after a failed check.
void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

}  // namespace qm::fuzz
