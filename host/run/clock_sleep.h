// How the real clock sleeps, one file a platform: ppoll on Linux
// (clock_sleep.cpp), a yield to the page in the browser (host/web).
#ifndef HOST_RUN_CLOCK_SLEEP_H
#define HOST_RUN_CLOCK_SLEEP_H

#include <chrono>

namespace host {

using SteadyClock = std::chrono::steady_clock;

// Asks for wake-ups as close to their deadlines as the platform can give.
void prepare_sleeps();
// Sleeps until `deadline` (null: no deadline) or until input is ready: the
// descriptor fd where it is not -1, an event on the page in the browser.
// Returns > 0 for input, 0 at the deadline, < 0 on an error (errno).
int sleep_until(int fd, const SteadyClock::time_point *deadline);

}  // namespace host

#endif
