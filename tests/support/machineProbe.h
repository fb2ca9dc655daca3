#pragma once
// What the tests read of the machine that neither the program nor its host needs: the keys of
// a paste still waiting outside the ring, and the beeps so far.
#include <cstddef>
#include <cstdint>

#include "machine/machine.h"
#include "machine/machineImpl.h"

namespace qm {

struct MachineProbe {
    static size_t pastePending(const Machine& m) { return m.impl_->paste.size(); }
    static uint64_t beepCount(const Machine& m) { return m.impl_->beeps; }
};

} // namespace qm
