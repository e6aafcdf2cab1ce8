// The start of a run, shared by the window and the terminal: an emulated PC in
// 80x25 text mode on the real clock, running the program to its end or until
// it is switched off.
#ifndef HOST_RUN_SESSION_H
#define HOST_RUN_SESSION_H

#include <cstdint>
#include <vector>

#include "pc/emu/machine.h"
#include "real_clock.h"

namespace host {

struct Session {
    int exit_status = 0;
    bool powered_off = false;
    std::vector<uint8_t> stdout_bytes;  // what the program wrote, in order
};

class RealTimeFrontEnd;
// Runs the program on a fresh machine driven by front_end, on the pack given
// (none: the one compiled in).
Session run_session(RealTimeFrontEnd &front_end, const pack_table *pack = nullptr);

// A front end on the real clock. Subclasses draw frames and wait for input;
// they pass key bytes to machine() from inside idle().
class RealTimeFrontEnd : public emu::FrontEnd {
public:
    uint64_t now(uint64_t virtual_now) override;
    emu::Machine &machine() { return *machine_; }
    RealClock &clock() { return clock_; }

private:
    friend Session run_session(RealTimeFrontEnd &front_end, const pack_table *pack);
    RealClock clock_;
    emu::Machine *machine_ = nullptr;
};

// The process's exit status once the screen is given back: EXIT_POWER_OFF when
// the PC was switched off; else the program's standard output is written to the
// process's own and the status is the program's, or EXIT_OUTPUT_FAILED when that
// write fails (a full disk, a closed pipe: SIGPIPE is ignored for it).
int finish_session(const Session &session);

}  // namespace host

#endif
