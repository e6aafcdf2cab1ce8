#include "real_clock.h"

#include <sys/prctl.h>

#include <thread>

#include "machine.h"

namespace emu {

namespace {
// The scheduler wakes a sleeper this late at worst on an idle machine; the
// rest is spun so that a retrace edge is not missed.
constexpr int64_t SPIN_NS = 100000;
constexpr unsigned long TIMER_SLACK_NS = 1000;
}  // namespace

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {
    prctl(PR_SET_TIMERSLACK, TIMER_SLACK_NS, 0, 0, 0);
}

uint64_t RealClock::now() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_);
    return uint64_t(ns.count()) * DOT_CLOCK_HZ / 1000000000ull;
}

int64_t RealClock::ns_until(uint64_t until) const {
    uint64_t at = now();
    if (until <= at) return 0;
    return int64_t((until - at) * 1000000000ull / DOT_CLOCK_HZ);
}

uint64_t RealClock::sleep_until(uint64_t until) const {
    int64_t wait = ns_until(until);
    if (wait > SPIN_NS) std::this_thread::sleep_for(std::chrono::nanoseconds(wait - SPIN_NS));
    while (now() < until) {
    }
    return now();
}

}  // namespace emu
