#pragma once
// What the fuzz targets share: a host that runs the program on the fuzzer's own thread, and a
// scratch directory that lives as long as the fuzzing process.
//
// The program waits for input by calling Host::idle. The fuzz host answers each such call with
// the next key of a script and switches the machine off (MachineHalt) once the script is used
// up, so one call of the program's entry runs exactly as far as the script takes it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host.h"
#include "machine/machine.h"

namespace qm::fuzz {

class FuzzHost final : public Host {
public:
    explicit FuzzHost(std::vector<uint16_t> script = {}) : script_(std::move(script)) {}
    // Instead of a key script: called at each wait, and now and then while the program is busy
    // (a held mouse button repeats its action and keeps the program busy until released); it
    // may push keys or move the mouse and returns false when it has nothing more to give.
    explicit FuzzHost(std::function<bool(Machine&)> onIdle) : onIdle_(std::move(onIdle)) {}

    void idle(Machine& m) override;
    void busy(Machine& m) override;
    void spin(Machine&, uint32_t iterations) override { spins += iterations; }
    void beep(Machine&) override { ++beeps; }

    uint64_t idles = 0, busies = 0, spins = 0, beeps = 0;

private:
    std::vector<uint16_t> script_;
    size_t next_ = 0;
    std::function<bool(Machine&)> onIdle_;
};

// A machine with one drive C: on `root`, started in the root directory, no printer.
MachineConfig driveConfig(const std::filesystem::path& root, FuzzHost& host);

// A fresh temporary directory for this process, removed when the process exits.
const std::filesystem::path& scratchBase();

// A directory under it, made once, to map as drive C:.
const std::filesystem::path& scratchDrive();

// The same directory, filled by `fill` when it is made (the first of the two calls makes it): a
// drive C: whose files every input of the process shares.
const std::filesystem::path& fixedDrive(const std::function<void(const std::filesystem::path&)>& fill);

// Runs the whole program (the first build) on `machine` until the host switches the machine
// off at the end of its script; a program that ends by itself is a finding.
void runUntilHalted(Machine& machine);

// Replaces the directory's contents by nothing (the directory itself stays).
void emptyDirectory(const std::filesystem::path& dir);
void writeHostFile(const std::filesystem::path& path, std::string_view bytes);
std::string readHostFile(const std::filesystem::path& path);

// Stops the process the way libFuzzer reports a finding: with a message on stderr.
[[noreturn]] void fail(const std::string& what);

}  // namespace qm::fuzz
