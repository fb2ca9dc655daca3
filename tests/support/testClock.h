#pragma once
// A clock for the machine that moves only when the test moves it, so that the directory
// cache's windows (how long a directory must stand unchanged before its listing is kept, how
// long details read ahead serve) pass at once instead of being slept through.
#include <atomic>

#include "machine/devices/machineClock.h"

namespace qm::test {

class TestClock final : public MachineClock {
public:
    TestClock();  // stands at the host's time now
    timespec realTime() const override;
    long long monotonicNs() const override;
    // Lets `ns` pass: after it, everything done on the host so far is at least that old, and
    // what the host changes from now on gets later time stamps than what it changed before.
    void pass(long long ns);

private:
    std::atomic<long long> realNs_, monotonicNs_;
};

}  // namespace qm::test
