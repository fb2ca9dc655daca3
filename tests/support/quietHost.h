#pragma once
// A host that never waits, for a machine whose services a test calls directly, with no program
// thread: a wait for input returns at once, and the waits, busy loops and beeps are counted.
#include <cstdint>

#include "machine/host.h"

namespace qm::test {

struct QuietHost final : Host {
    uint64_t idles = 0, beeps = 0, spins = 0;
    void idle(Machine&) override { ++idles; }
    void busy(Machine&) override {}
    void spin(Machine&, uint32_t n) override { spins += n; }
    void beep(Machine&) override { ++beeps; }
};

}  // namespace qm::test
