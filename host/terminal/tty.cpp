#include "tty.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

constexpr char ENTER_SEQUENCE[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char KITTY_PUSH[] = "\x1b[>10u";  // 2: event types, 8: every key as a report
constexpr char KITTY_POP[] = "\x1b[<u";
constexpr char LEAVE_SEQUENCE[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

// Every signal whose default action ends the process: the terminal is given
// back, then the process ends by the same signal. SIGKILL cannot be caught.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM,
                                  SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};
// Room for the handlers when the fault is an exhausted stack.
constexpr size_t SIGNAL_STACK_BYTES = 64 * 1024;

// State the signal handlers read: written before the handlers go in.
int tty_fd = -1;
termios saved_mode;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t kitty_pushed = 0;
volatile sig_atomic_t suspended = 0;
volatile sig_atomic_t redraw = 0;
alignas(16) char signal_stack[SIGNAL_STACK_BYTES];

void write_all(int fd, const char *p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

termios raw_mode(termios mode) {
    cfmakeraw(&mode);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    return mode;
}

// Async-signal-safe, as is restore(): only write() and tcsetattr().
void take() {
    const termios raw = raw_mode(saved_mode);
    tcsetattr(tty_fd, TCSAFLUSH, &raw);
    write_all(tty_fd, ENTER_SEQUENCE, sizeof ENTER_SEQUENCE - 1);
    if (kitty_pushed) write_all(tty_fd, KITTY_PUSH, sizeof KITTY_PUSH - 1);
    active = 1;
}

// Every other signal waits while it runs: one that came between clearing
// `active` and the last write would find nothing left to do and end the
// process with the terminal half given back.
void restore() {
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    if (active) {
        active = 0;
        if (kitty_pushed) write_all(tty_fd, KITTY_POP, sizeof KITTY_POP - 1);
        write_all(tty_fd, LEAVE_SEQUENCE, sizeof LEAVE_SEQUENCE - 1);
        tcsetattr(tty_fd, TCSAFLUSH, &saved_mode);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The signal's own action once the terminal is back: a crash signal comes
// again from the same instruction, any other from raise().
void on_ending_signal(int sig) {
    restore();
    signal(sig, SIG_DFL);
    raise(sig);
    unblock(sig);
}

// The shell may have changed the modes while the program was stopped: they
// are read again as the ones to give back.
void on_continue(int) {
    if (suspended) {
        suspended = 0;
        tcgetattr(tty_fd, &saved_mode);
        take();
    }
    redraw = 1;
}

// Ctrl-Z: the terminal as it was while stopped; SIGCONT takes it back. An
// orphaned process group is not stopped: the run goes on with the terminal.
void on_stop(int sig) {
    restore();
    suspended = 1;
    signal(sig, SIG_DFL);
    raise(sig);
    unblock(sig);
    handle(sig, on_stop);
    if (suspended) on_continue(SIGCONT);
}

void on_winch(int) { redraw = 1; }

void restore_at_exit() { restore(); }

// A signal ignored when the program started (nohup's SIGHUP, a shell's SIGTSTP
// for a job it cannot stop) stays ignored.
bool ignored(int sig) {
    struct sigaction now;
    return sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void set_handler(int sig, void (*handler)(int)) {
    static bool ignored_at_start[NSIG];
    static bool looked[NSIG];
    if (!looked[sig]) ignored_at_start[sig] = ignored(sig);
    looked[sig] = true;
    if (!ignored_at_start[sig]) handle(sig, handler);
}

void set_handlers(void (*ending)(int), void (*stop)(int), void (*cont)(int), void (*winch)(int)) {
    for (int sig : ENDING_SIGNALS) set_handler(sig, ending);
    set_handler(SIGTSTP, stop);
    handle(SIGCONT, cont);
    handle(SIGWINCH, winch);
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
    stack_t stack{};
    stack.ss_sp = signal_stack;
    stack.ss_size = sizeof signal_stack;
    sigaltstack(&stack, nullptr);
    set_handlers(on_ending_signal, on_stop, on_continue, on_winch);
    take();
    return true;
}

void Tty::leave() {
    if (tty_fd < 0) return;
    restore();
    set_handlers(SIG_DFL, SIG_DFL, SIG_DFL, SIG_DFL);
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

bool Tty::redraw_due() {
    if (!redraw) return false;
    redraw = 0;
    return true;
}

}  // namespace host
