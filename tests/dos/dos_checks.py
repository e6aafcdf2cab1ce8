"""Checks shared by the DOSBox tests: the batch file that runs a program and
records its errorlevel, and what DOS must have afterwards."""
import os
import time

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


def report(failures):
    """Prints each failure; the test's exit status."""
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0
