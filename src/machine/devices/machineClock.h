#pragma once
// The clocks the machine's DOS keeps its directory cache by: the real-time clock that host file
// time stamps are measured against (has a directory stood unchanged long enough for its
// listing to be kept?) and a coarse monotonic clock (how long details read ahead serve). A
// machine reads the host's own; tests hand it one they move by hand.
#include <ctime>

namespace qm {

class MachineClock {
public:
    virtual ~MachineClock() = default;
    // Now on the real-time clock, the one host file time stamps come from.
    virtual timespec realTime() const = 0;
    // Nanoseconds on a monotonic clock with steps of a few milliseconds, cheap enough to read
    // for every entry a search hands out. Read from several threads at once.
    virtual long long monotonicNs() const = 0;
};

// The host's clocks (CLOCK_REALTIME, CLOCK_MONOTONIC_COARSE).
const MachineClock& hostClock();

}  // namespace qm
