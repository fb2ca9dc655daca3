/*
 * Reads the host's clocks through clock_gettime and hands out one shared object, created on the
 * first hostClock call and without fields, so concurrent reads need no lock.
 */
#include "machine/devices/machineClock.h"

namespace qm {

namespace {

class HostClock final : public MachineClock {
public:
    timespec realTime() const override {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return now;
    }
    long long monotonicNs() const override {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    }
};

}  // namespace

const MachineClock& hostClock() {
    static const HostClock clock;
    return clock;
}

}  // namespace qm
