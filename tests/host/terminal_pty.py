#!/usr/bin/env python3
"""The terminal front end under a pty of its own, as the job of a small shell:
every signal whose default action ends the process gives the terminal back
(modes, kitty flags, main screen, cursor) and the process ends by that signal;
Ctrl-Z (SIGTSTP) gives it back while stopped and SIGCONT takes it again with a
full repaint, after which keys still reach the viewer (in an orphaned process
group, which SIGTSTP does not stop, the run goes on); a crash on an exhausted
stack gives it back; a signal ignored at start stays ignored; a sign-off that
cannot be written (a full disk, a closed pipe, SIGPIPE ignored or not,
standard output closed) ends with 255, the terminal given back first.
usage: terminal_pty.py DUSK TTY_STACK_OVERFLOW"""
import fcntl
import os
import select
import signal
import struct
import sys
import termios
import time

DUSK, OVERFLOW = sys.argv[1], sys.argv[2]
KITTY_QUERY = b"\x1b[?u"
KITTY_REPLY = b"\x1b[?0u\x1b[?62c"
KITTY_PUSH, KITTY_POP = b"\x1b[>10u", b"\x1b[<u"
ENTER = b"\x1b[?1049h\x1b[?25l"
LEAVE = b"\x1b[0m\x1b[?25h\x1b[?1049l"
SYNC_END = b"\x1b[?2026l"
ESC_PRESS, ESC_RELEASE = b"\x1b[27u", b"\x1b[27;1:3u"
MENU_TEXT = "choose".encode()
ENDING = ["HUP", "INT", "QUIT", "ILL", "TRAP", "ABRT", "BUS", "FPE", "USR1", "SEGV", "USR2", "PIPE",
          "ALRM", "TERM", "STKFLT", "XCPU", "XFSZ", "VTALRM", "PROF", "IO", "PWR", "SYS"]
CLOSED = "closed"  # a Job's stdout: descriptor 1 closed, as `dusk >&-` starts it
failures = []


def fail(what):
    print("FAIL:", what)
    failures.append(what)


class Job:
    """A program on a fresh pty, in a process group of its own that holds the
    terminal, under a parent that reports each change of its state as a shell
    would see it (an orphaned group would have SIGTSTP discarded)."""

    def __init__(self, argv, stdout="/dev/null", sigpipe=signal.SIG_DFL, ignore=(), orphaned=False):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.modes = termios.tcgetattr(self.slave)
        events_r, events_w = os.pipe()
        self.shell = os.fork()
        if self.shell == 0:
            os.close(events_r)
            self.shell_side(argv, stdout, sigpipe, ignore, orphaned, events_w)
        os.close(events_w)
        self.events = os.fdopen(events_r, "r")
        self.pid = int(self.events.readline().split()[1])
        self.out = b""
        self.answered = False

    def shell_side(self, argv, stdout, sigpipe, ignore, orphaned, events):
        try:
            os.setsid()
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            child = os.fork()
            if child == 0:
                if not orphaned:  # else in the session leader's group, which has no parent in the session
                    os.setpgid(0, 0)
                    while os.tcgetpgrp(self.slave) != os.getpid():
                        time.sleep(0.001)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                if stdout == CLOSED:
                    os.close(1)
                elif stdout is not None:
                    out = os.open(stdout, os.O_WRONLY) if isinstance(stdout, str) else stdout
                    os.dup2(out, 1)
                signal.signal(signal.SIGXFSZ, signal.SIG_DFL)  # Python ignores it
                signal.signal(signal.SIGPIPE, sigpipe)
                for sig in ignore:
                    signal.signal(sig, signal.SIG_IGN)
                os.execv(argv[0], argv)
            if not orphaned:
                os.setpgid(child, child)
                os.tcsetpgrp(self.slave, child)
            os.write(events, b"pid %d\n" % child)
            while True:
                _, st = os.waitpid(child, os.WUNTRACED | os.WCONTINUED)
                if os.WIFSTOPPED(st):
                    line = "stopped %d" % os.WSTOPSIG(st)
                elif os.WIFCONTINUED(st):
                    line = "continued"
                elif os.WIFSIGNALED(st):
                    line = "signal %d" % os.WTERMSIG(st)
                else:
                    line = "exit %d" % os.WEXITSTATUS(st)
                os.write(events, (line + "\n").encode())
                if line.startswith(("signal", "exit")):
                    os._exit(0)
        finally:
            os._exit(1)

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([self.master], [], [], 0.02)
            if ready:
                try:
                    self.out += os.read(self.master, 65536)
                except OSError:
                    return
            if not self.answered and KITTY_QUERY in self.out:
                os.write(self.master, KITTY_REPLY)
                self.answered = True

    def wait_for(self, what, seconds=5):
        end = time.time() + seconds
        while time.time() < end:
            if what():
                return True
            self.pump(0.05)
        return False

    def event(self, seconds=5):
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([self.events], [], [], 0.05)
            if ready:
                return self.events.readline().strip()
            self.pump(0.01)
        return "nothing"

    def shows_menu(self, since=0):
        return MENU_TEXT in self.out[since:] and self.out.rfind(SYNC_END) > since

    def given_back(self, name, since):
        after = self.out[since:]
        if termios.tcgetattr(self.slave) != self.modes:
            fail(name + ": the terminal's modes were not given back")
        pop, leave = after.rfind(KITTY_POP), after.rfind(LEAVE)
        if leave < 0 or pop < 0 or pop > leave:
            fail(name + ": kitty flags, main screen or cursor not given back: %r" % after[-80:])

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.shell, 0)
        for fd in (self.master, self.slave):
            os.close(fd)


def menu_job(name, **kw):
    job = Job([DUSK, "--terminal"], **kw)
    if not job.wait_for(job.shows_menu, 10):
        fail(name + ": no menu")
    return job


def press_esc(job):
    os.write(job.master, ESC_PRESS)
    job.pump(0.15)
    os.write(job.master, ESC_RELEASE)


def ends(job, name, trigger, expected, seconds=5):
    """trigger() must end the job as expected, the terminal given back after it."""
    mark = len(job.out)
    trigger()
    ended = job.event(seconds)
    job.pump(0.1)
    if ended != expected:
        fail("%s: %s, not %s" % (name, ended, expected))
    job.given_back(name, mark)
    job.close()


for name in ENDING:
    sig = getattr(signal, "SIG" + name)
    job = menu_job(name)
    ends(job, "SIG" + name, lambda: os.kill(job.pid, sig), "signal %d" % sig)

# Ctrl-Z, then fg.
job = menu_job("TSTP")
mark = len(job.out)
os.kill(job.pid, signal.SIGTSTP)
if job.event() != "stopped %d" % signal.SIGTSTP:
    fail("SIGTSTP: not stopped")
job.pump(0.1)
job.given_back("SIGTSTP", mark)
mark = len(job.out)
os.kill(job.pid, signal.SIGCONT)
if job.event() != "continued":
    fail("SIGCONT: not continued")
if not job.wait_for(lambda: job.shows_menu(mark)):
    fail("SIGCONT: no full repaint of the menu")
after = job.out[mark:]
if ENTER not in after or KITTY_PUSH not in after:
    fail("SIGCONT: alternate screen or kitty flags not taken again: %r" % after[:60])
if termios.tcgetattr(job.slave)[3] & termios.ICANON:
    fail("SIGCONT: the terminal is not raw again")
ends(job, "Esc after SIGCONT", lambda: press_esc(job), "exit 18")

# An orphaned process group is not stopped by SIGTSTP: the viewer runs on, the
# terminal still its own.
job = menu_job("orphaned TSTP", orphaned=True)
os.kill(job.pid, signal.SIGTSTP)
job.pump(0.3)
if termios.tcgetattr(job.slave)[3] & termios.ICANON:
    fail("SIGTSTP in an orphaned group: the terminal was left cooked")
ends(job, "Esc after SIGTSTP in an orphaned group", lambda: press_esc(job), "exit 18")

# A signal ignored at start (nohup) stays ignored: the viewer runs on.
job = menu_job("nohup", ignore=(signal.SIGHUP,))
os.kill(job.pid, signal.SIGHUP)
job.pump(0.3)
ends(job, "Esc after SIGHUP ignored at start", lambda: press_esc(job), "exit 18")

# An exhausted stack.
job = Job([OVERFLOW])
ends(job, "stack overflow", lambda: None, "signal %d" % signal.SIGSEGV, 10)

# The sign-off cannot be written: status 255, the terminal given back.
for name, kw in [("a full disk", {"stdout": "/dev/full"}),
                 ("standard output closed", {"stdout": CLOSED}),
                 ("a closed pipe", {"sigpipe": signal.SIG_DFL}),
                 ("a closed pipe, SIGPIPE ignored", {"sigpipe": signal.SIG_IGN})]:
    if "stdout" not in kw:
        r, w = os.pipe()
        os.close(r)
        kw["stdout"] = w
    job = menu_job(name, **kw)
    if isinstance(kw["stdout"], int):
        os.close(kw["stdout"])
    ends(job, name, lambda: press_esc(job), "exit 255")

if failures:
    sys.exit(1)
print("PASS")
