#include "tty.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/run/exit_status.h"

namespace host {

namespace {

constexpr char ENTER_SEQUENCE[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char KITTY_PUSH[] = "\x1b[>10u";  // 2: event types, 8: every key as a report
constexpr char KITTY_POP[] = "\x1b[<u";
constexpr char LEAVE_SEQUENCE[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

constexpr int EXIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// State the signal handlers read: written before the handlers go in.
int tty_fd = -1;
termios saved_mode;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t kitty_pushed = 0;
volatile sig_atomic_t winch = 0;

void write_all(int fd, const char *p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

// Async-signal-safe: only sigprocmask(), write() and tcsetattr(). The exit
// signals wait while it runs: one that came between clearing `active` and the
// last write would find nothing left to do and end the process with the
// terminal half given back.
void restore() {
    sigset_t exit_signals, before;
    sigemptyset(&exit_signals);
    for (int sig : EXIT_SIGNALS) sigaddset(&exit_signals, sig);
    sigprocmask(SIG_BLOCK, &exit_signals, &before);
    if (active) {
        active = 0;
        if (kitty_pushed) write_all(tty_fd, KITTY_POP, sizeof KITTY_POP - 1);
        write_all(tty_fd, LEAVE_SEQUENCE, sizeof LEAVE_SEQUENCE - 1);
        tcsetattr(tty_fd, TCSAFLUSH, &saved_mode);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void on_exit_signal(int sig) {
    restore();
    _exit(EXIT_SIGNAL_BASE + sig);
}

void on_crash(int sig) {
    restore();
    signal(sig, SIG_DFL);
    raise(sig);
}

void on_winch(int) { winch = 1; }

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void restore_at_exit() { restore(); }

termios raw_mode(termios mode) {
    cfmakeraw(&mode);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    return mode;
}

}  // namespace

bool Tty::enter() {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    if (tcgetattr(fd, &saved_mode) != 0) {
        close(fd);
        return false;
    }
    tty_fd = fd;
    static bool at_exit_registered = false;
    if (!at_exit_registered) std::atexit(restore_at_exit);
    at_exit_registered = true;
    for (int sig : EXIT_SIGNALS) handle(sig, on_exit_signal);
    for (int sig : CRASH_SIGNALS) handle(sig, on_crash);
    handle(SIGWINCH, on_winch);
    active = 1;
    const termios raw = raw_mode(saved_mode);
    tcsetattr(fd, TCSAFLUSH, &raw);
    write_all(fd, ENTER_SEQUENCE, sizeof ENTER_SEQUENCE - 1);
    return true;
}

void Tty::leave() {
    if (tty_fd < 0) return;
    restore();
    for (int sig : EXIT_SIGNALS) handle(sig, SIG_DFL);
    for (int sig : CRASH_SIGNALS) handle(sig, SIG_DFL);
    handle(SIGWINCH, SIG_DFL);
    kitty_pushed = 0;
    close(tty_fd);
    tty_fd = -1;
}

void Tty::push_kitty_flags() {
    kitty_pushed = 1;
    write_all(tty_fd, KITTY_PUSH, sizeof KITTY_PUSH - 1);
}

int Tty::fd() const { return tty_fd; }

void Tty::write(const std::string &text) const { write_all(tty_fd, text.data(), text.size()); }

bool Tty::size(int &columns, int &rows) const {
    winsize ws;
    if (ioctl(tty_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
    columns = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

bool Tty::resized() {
    if (!winch) return false;
    winch = 0;
    return true;
}

}  // namespace host
