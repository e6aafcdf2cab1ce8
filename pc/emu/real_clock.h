// The real clock for front ends that show the machine as it runs: wall time
// in dots since the clock was made, and a sleep that wakes on time for a
// 63.6 us retrace (the last stretch before the moment is spent spinning).
// Only front ends use it: the machine itself gets time through FrontEnd.
#ifndef PC_EMU_REAL_CLOCK_H
#define PC_EMU_REAL_CLOCK_H

#include <chrono>
#include <cstdint>

namespace emu {

class RealClock {
public:
    RealClock();
    // Dots since the clock was made.
    uint64_t now() const;
    // Nanoseconds from now to dot time `until` (0 when it has passed).
    int64_t ns_until(uint64_t until) const;
    // Sleeps until dot time `until`; returns the dot time reached.
    uint64_t sleep_until(uint64_t until) const;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace emu

#endif
