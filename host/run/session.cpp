#include "session.h"

#include <unistd.h>

#include <cerrno>

#include "pc/pc.h"

namespace host {

uint64_t RealTimeFrontEnd::now(uint64_t) { return clock_.now(); }

Session run_session(RealTimeFrontEnd &front_end) {
    emu::StartState start;  // a blank 80x25 screen, the cursor at the top left
    emu::Machine machine(start, front_end);
    machine.set_logging(false);  // a run can last for hours
    front_end.machine_ = &machine;
    Session session;
    session.exit_status = machine.run(pc_main);
    session.powered_off = session.exit_status == emu::RUN_POWERED_OFF;
    session.stdout_bytes = machine.stdout_bytes();
    front_end.machine_ = nullptr;
    return session;
}

void write_program_output(const Session &session) {
    const uint8_t *p = session.stdout_bytes.data();
    size_t left = session.stdout_bytes.size();
    while (left > 0) {
        const ssize_t n = write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= size_t(n);
    }
}

}  // namespace host
