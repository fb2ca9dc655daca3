#pragma once
// The machine's insides, shared by its source files (not for the program).
#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "machine/machine.h"
#include "machine/devices/printerPort.h"

namespace qm {

std::unique_ptr<Mouse> makeMouseDriver(Machine& m, Machine::Impl& s, bool installed);
std::unique_ptr<Dos> makeDos(Machine& m);

// BIOS data area offsets the machine keeps for itself.
namespace bdaPrivate {
constexpr int memorySize = 0x13;      // word: conventional memory in KiB
constexpr int videoMode = 0x49;       // byte: 3 for 80x25 colour text, 7 for monochrome
constexpr int columns = 0x4A;         // word: text columns
constexpr int cursorPosition = 0x50;  // word: page 0 cursor, column low byte, row high byte
constexpr int cursorShape = 0x60;     // word: end line low byte, start line high byte
constexpr int lastRow = 0x84;         // byte: text rows less one
}  // namespace bdaPrivate

struct Machine::Impl {
    MachineConfig config;
    Host* host = nullptr;
    std::unique_ptr<std::array<uint8_t, 65536>> video = std::make_unique<std::array<uint8_t, 65536>>();
    std::array<uint8_t, 256> bda{};
    std::unique_ptr<Mouse> mouse;
    std::unique_ptr<Dos> dos;
    std::unique_ptr<PrinterPort> printer;

    uint8_t retracePhase = 0;  // CRT status: alternates each read
    uint8_t port61 = 0;
    uint32_t speakerEdges = 0;
    uint64_t beeps = 0;
    // How many mouse state polls (INT 33h 03h) reported each button (left, right, middle)
    // held: a loop that repeats while a button is held reads it once per repeat.
    std::array<uint64_t, 3> heldReads{};
    std::deque<uint16_t> paste;  // keys pasted, waiting for room in the ring
    // Keys, pastes, mouse moves and buttons the host gave, and their count when the program's
    // last wait for input returned: what came between may not have been polled yet.
    uint64_t arrivals = 0, arrivalsAtRelease = 0;
    uint32_t pollsToSkip = 0;  // input polls the host asked to be spared (skipPolls)
};

}  // namespace qm

namespace qm {
// The program waits for input: flush the printer and let the host wait.
void waitForInput(Machine& m, Machine::Impl& s);
// An input poll: the host's busy(), unless it asked to be spared this one (false then: nothing
// can have come).
bool hostPolled(Machine& m, Machine::Impl& s);
// The host gave input (a key, a paste, a mouse move or button).
void noteInputArrived(Machine::Impl& s);
}  // namespace qm
