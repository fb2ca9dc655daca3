#pragma once
// What the tests read of the machine that neither the program nor its host needs: the keys of
// a paste still waiting outside the ring, the beeps so far, and how many mouse polls saw a
// button held; and the wait for what its DOS reads ahead on other threads.
#include <cstddef>
#include <cstdint>

#include "machine/dos/hostDos.h"
#include "machine/machine.h"
#include "machine/machineImpl.h"

namespace qm {

struct MachineProbe {
    static size_t pastePending(const Machine& m) { return m.impl_->paste.size(); }
    static uint64_t beepCount(const Machine& m) { return m.impl_->beeps; }
    // `button`: 0 left, 1 right, 2 middle.
    static uint64_t heldReads(const Machine& m, int button) {
        return button >= 0 && button < 3 ? m.impl_->heldReads[size_t(button)] : 0;
    }
    // Waits until the entry details DOS reads ahead on other threads are all read, so that a
    // test lets time pass only once they are, as they would be by then.
    static void finishReadingAhead(Machine& m) { static_cast<HostDos&>(*m.impl_->dos).finishReadingAhead(); }
};

}  // namespace qm
