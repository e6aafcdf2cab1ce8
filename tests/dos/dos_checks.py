"""The run shared by the DOSBox tests of a hooked program: the batch file that
runs it and records its errorlevel, the keys it must hold back, and what DOS
must have afterwards."""
import os
import time

from dosbox_session import Session

# Runs the program with standard output in OUT.TXT and writes its errorlevel
# (18, or "other") to LEVEL.TXT; then DOS's prompt takes the keyboard.
RUN_BAT = """@echo off
{program} > OUT.TXT
if errorlevel 19 goto other
if errorlevel 18 goto e18
:other
echo other > LEVEL.TXT
goto end
:e18
echo 18 > LEVEL.TXT
:end
"""

SIGN_OFF = b"dusk tundra 1997\r\n\r\n"
# Keys that reach the BIOS or DOS when nothing holds them back: characters,
# Ctrl-C, Ctrl-Break, and Pause (which would stop the machine until the next
# key, swallowing the Esc that follows).
HOOKED_KEYS = ["x", "y", "z", "ctrl+c", "ctrl+Pause", "Pause"]


def run_bat(program):
    """The texts of a session whose autoexec runs RUN.BAT."""
    return {"RUN.BAT": RUN_BAT.format(program=program)}


def wait_until_running(session, timeout=30):
    """COMMAND creates OUT.TXT as it starts the program, which hooks the
    keyboard at once: keys sent a second later go to the program."""
    deadline = time.time() + timeout
    while not os.path.exists(session.path("OUT.TXT")):
        if time.time() > deadline:
            raise AssertionError("the program did not start")
        time.sleep(0.1)
    time.sleep(1)


def check_keyboard_back(session, failures):
    """Keys typed at the prompt reach DOS: a command they type writes a file.
    Had the run leaked keys into the BIOS buffer, they would spoil the command."""
    session.type_line("echo back>KEYS.TXT")
    try:
        typed = session.wait_for_file("KEYS.TXT", timeout=20)
    except AssertionError as e:
        failures.append(f"DOS has not got its keyboard back: {e}")
        return
    if typed.strip() != b"back":
        failures.append(f"KEYS.TXT holds {typed!r}, not 'back'")
    session.type_line("exit")
    session.wait_exit()


def check_level(session, failures):
    level = session.wait_for_file("LEVEL.TXT").strip()
    if level != b"18":
        failures.append(f"errorlevel is {level.decode()!r}, not 18")


def hooked_run(name, exe, expected):
    """Runs exe as name from RUN.BAT, sends it the keys the hook must hold back
    and then Esc; checks the errorlevel, that standard output is expected, and
    that DOS has its keyboard back. Returns the test's exit status."""
    failures = []
    with Session({name: exe}, ["RUN.BAT"], run_bat(name)) as s:
        wait_until_running(s)
        s.press(*HOOKED_KEYS)
        s.press("Escape")
        check_level(s, failures)
        out = s.wait_for_file("OUT.TXT")
        if out != expected:
            failures.append(f"standard output is {out!r}, expected {expected!r}")
        check_keyboard_back(s, failures)
    return report(failures)


def report(failures):
    """Prints each failure; the test's exit status."""
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0
