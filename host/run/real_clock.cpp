#include "real_clock.h"

#include <poll.h>
#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

namespace host {

namespace {
using Clock = std::chrono::steady_clock;
constexpr uint64_t NS_PER_SECOND = 1000000000;
// Further off than this, a deadline is as good as none.
constexpr uint64_t FAR_DOTS = emu::DOT_CLOCK_HZ * 3600;

int poll_until(int fd, const Clock::time_point *deadline) {
    pollfd p{fd, POLLIN, 0};
    timespec timeout{};
    if (deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now());
        if (left.count() <= 0) return 0;
        timeout = {time_t(left.count() / NS_PER_SECOND), long(left.count() % NS_PER_SECOND)};
    }
    return ppoll(&p, fd < 0 ? 0 : 1, deadline ? &timeout : nullptr, nullptr);
}

}  // namespace

RealClock::RealClock() : start_(Clock::now()) {
    prctl(PR_SET_TIMERSLACK, 1UL);  // wake as close to the deadline as the kernel can
}

uint64_t RealClock::wall() const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_);
    return uint64_t((unsigned __int128)ns.count() * emu::DOT_CLOCK_HZ / NS_PER_SECOND);
}

uint64_t RealClock::now() const { return wall() - lag_; }

Clock::time_point RealClock::at(uint64_t wall_dots) const {
    const uint64_t ns = uint64_t((unsigned __int128)wall_dots * NS_PER_SECOND / emu::DOT_CLOCK_HZ);
    return start_ + std::chrono::nanoseconds(ns);
}

RealClock::Wake RealClock::wait(int fd, uint64_t until) {
    const bool forever = until > now() + FAR_DOTS;
    const Clock::time_point deadline = at(until + lag_ / 2);
    for (;;) {
        const int ready = poll_until(fd, forever ? nullptr : &deadline);
        if (ready > 0) return {true, now()};
        if (ready == 0) break;
        if (errno != EINTR) fd = -1;  // a broken descriptor: sleep the time out
    }
    const uint64_t w = wall();
    const uint64_t late = w > until ? w - until : 0;
    lag_ = late < MAX_LAG ? late : MAX_LAG;
    if (late > MAX_LAG) ++stalls_;
    return {false, w - lag_};
}

}  // namespace host
