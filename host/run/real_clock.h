// The real clock of the window and the terminal: the machine's dot time follows
// the time elapsed since the clock started, so the emulated PC runs at the
// speed of a real one however often its picture is drawn.
//
// A sleep ends a little late (tens of microseconds, now and then more), and
// the vertical retrace lasts only 64 us: a clock that simply read the wall
// clock would now and then carry the machine past a whole retrace, and the
// program would lose a frame. So a sleep that ends late reports the time it
// was asked for, and the clock runs behind the wall clock by the overshoot; the
// next sleeps end early by half of that lag each, so it stays within a fraction
// of a millisecond of the wall clock and never drifts. Only a stall longer than
// MAX_LAG (a stopped process, a swapped-out machine) makes time jump.
//
// The other way, a wait shorter than MAX_LEAD (the end of the retrace, tens of
// microseconds off) costs more as a sleep and a wake-up than it is worth: the
// clock answers it at once and runs ahead of the wall clock by what is left of
// it, standing still until the wall clock has caught up. The next sleep's
// deadline is in wall time, so the lead is gone by its end.
#ifndef HOST_RUN_REAL_CLOCK_H
#define HOST_RUN_REAL_CLOCK_H

#include <chrono>
#include <cstdint>

#include "pc/emu/machine.h"

namespace host {

class RealClock {
public:
    static constexpr uint64_t MAX_LAG = emu::DOTS_PER_FRAME;
    static constexpr uint64_t MAX_LEAD = 2 * emu::DOTS_PER_LINE;  // the length of the vertical retrace

    RealClock();
    // Dot time now: the dots elapsed since construction, less the lag; never
    // before the end of a wait answered without a sleep.
    uint64_t now() const;

    struct Wake {
        bool readable;     // fd became readable before `until`
        uint64_t reached;  // the dot time now
    };
    // Sleeps until dot time `until` or until fd (if not -1) is readable.
    Wake wait(int fd, uint64_t until);

    // Leaves out wall time in which the machine was stopped (a hidden page):
    // the clock goes on from where it stood, with no frames to catch up.
    void leave_out(std::chrono::nanoseconds stopped);

    // How far the clock runs behind the wall clock, in dots.
    uint64_t lag() const { return lag_; }
    // Sleeps that ended more than MAX_LAG late, so that time jumped.
    uint64_t stalls() const { return stalls_; }

private:
    uint64_t wall() const;
    std::chrono::steady_clock::time_point at(uint64_t wall_dots) const;
    std::chrono::steady_clock::time_point start_;
    uint64_t lag_ = 0;
    uint64_t lead_until_ = 0;  // the end of the last wait answered without a sleep
    uint64_t stalls_ = 0;
};

}  // namespace host

#endif
