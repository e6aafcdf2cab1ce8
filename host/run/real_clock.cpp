/*
 * Converts between elapsed steady time and dots, and sleeps through sleep_until. wait() sets the
 * lag and the lead, and now() applies both.
 */
#include "real_clock.h"

#include <cerrno>

#include "clock_sleep.h"

namespace host {

namespace {
using Clock = SteadyClock;
constexpr uint64_t NS_PER_SECOND = 1000000000;
// Further off than this, a deadline is as good as none.
constexpr uint64_t FAR_DOTS = emu::DOT_CLOCK_HZ * 3600;
}  // namespace

RealClock::RealClock() : start_(Clock::now()) { prepare_sleeps(); }

uint64_t RealClock::wall() const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_);
    // The product of nanoseconds and dot rate soon outgrows 64 bits, so it is formed in 128.
    return uint64_t((unsigned __int128)ns.count() * emu::DOT_CLOCK_HZ / NS_PER_SECOND);
}

uint64_t RealClock::now() const {
    const uint64_t behind = wall() - lag_;
    return behind > lead_until_ ? behind : lead_until_;
}

void RealClock::leave_out(std::chrono::nanoseconds stopped) { start_ += stopped; }

Clock::time_point RealClock::at(uint64_t wall_dots) const {
    const uint64_t ns = uint64_t((unsigned __int128)wall_dots * NS_PER_SECOND / emu::DOT_CLOCK_HZ);
    return start_ + std::chrono::nanoseconds(ns);
}

RealClock::Wake RealClock::wait(int fd, uint64_t until) {
    const uint64_t t = now();
    if (until > t && until <= t + MAX_LEAD) {  // soon: no sleep (an overdue wait is the lag's)
        lead_until_ = until;
        return {false, until};
    }
    const bool forever = until > t + FAR_DOTS;
    // With a lag of 100 dots the sleep aims at until + 50. A wake exactly then leaves a lag of 50
    // and reports until.
    const Clock::time_point deadline = at(until + lag_ / 2);
    for (;;) {
        const int ready = sleep_until(fd, forever ? nullptr : &deadline);
        if (ready > 0) return {true, now()};
        if (ready == 0) break;
        // After a signal the same deadline is tried again, so interruptions do not lengthen the
        // wait.
        if (errno != EINTR) fd = -1;  // a broken descriptor: sleep the time out
    }
    const uint64_t w = wall();
    const uint64_t late = w > until ? w - until : 0;
    // Up to MAX_LAG the subtraction below gives back exactly until; beyond it the reported time
    // lies later.
    lag_ = late < MAX_LAG ? late : MAX_LAG;
    if (late > MAX_LAG) ++stalls_;
    return {false, w - lag_};
}

}  // namespace host
