/*
 * Sleeps in ppoll, whose nanosecond timeout suits short waits better than poll's milliseconds.
 */
#include "clock_sleep.h"

#include <poll.h>
#include <sys/prctl.h>

#include <ctime>

namespace host {

namespace {
constexpr long long NS_PER_SECOND = 1000000000;
}  // namespace

void prepare_sleeps() {
    // The slack is in nanoseconds and belongs to the calling thread.
    prctl(PR_SET_TIMERSLACK, 1UL);  // wake as close to the deadline as the kernel can
}

int sleep_until(int fd, const SteadyClock::time_point *deadline) {
    pollfd p{fd, POLLIN, 0};
    timespec timeout{};
    if (deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - SteadyClock::now());
        // A deadline already past returns at once, without looking at fd.
        if (left.count() <= 0) return 0;
        timeout = {time_t(left.count() / NS_PER_SECOND), long(left.count() % NS_PER_SECOND)};
    }
    // A negative fd is left out of the poll, so only the deadline or a signal ends the sleep.
    return ppoll(&p, fd < 0 ? 0 : 1, deadline ? &timeout : nullptr, nullptr);
}

}  // namespace host
