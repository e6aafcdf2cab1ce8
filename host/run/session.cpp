#include "session.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "exit_status.h"
#include "pc/pc.h"

namespace host {

uint64_t RealTimeFrontEnd::now(uint64_t) { return clock_.now(); }

Session run_session(RealTimeFrontEnd &front_end, const pack_table *pack) {
    emu::StartState start;  // a blank 80x25 screen, the cursor at the top left
    start.pack = pack;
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

namespace {

bool write_program_output(const Session &session) {
    signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write, not the end
    const uint8_t *p = session.stdout_bytes.data();
    size_t left = session.stdout_bytes.size();
    while (left > 0) {
        const ssize_t n = write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= size_t(n);
    }
    return true;
}

}  // namespace

int finish_session(const Session &session) {
    if (session.powered_off) return EXIT_POWER_OFF;
    return write_program_output(session) ? session.exit_status : EXIT_OUTPUT_FAILED;
}

}  // namespace host
