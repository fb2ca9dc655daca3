#include "support/testClock.h"

#include <algorithm>
#include <thread>

namespace qm::test {

namespace {
long long nsOf(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }
long long coarseRealNs() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return nsOf(t);
}
}  // namespace

TestClock::TestClock() : realNs_(nsOf(hostClock().realTime())), monotonicNs_(hostClock().monotonicNs()) {}

timespec TestClock::realTime() const {
    long long ns = realNs_.load();
    return timespec{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

long long TestClock::monotonicNs() const { return monotonicNs_.load(); }

void TestClock::pass(long long ns) {
    realNs_ = std::max(realNs_.load(), nsOf(hostClock().realTime())) + ns;
    monotonicNs_ += ns;
    // File systems stamp changes from the coarse real-time clock; once it has stepped, a change
    // made after this cannot share a time stamp with one made before. One step is a few
    // milliseconds.
    for (long long before = coarseRealNs(); coarseRealNs() == before;) std::this_thread::yield();
}

}  // namespace qm::test
