#!/usr/bin/env python3
"""DUSKVIEW.EXE under DOSBox, run from a batch file with standard output in a
file: keys that the BIOS or DOS would act on change nothing while the keyboard
is hooked; after Esc the file holds exactly the 20 bytes of the sign-off, the
errorlevel is 18, and DOS has its keyboard back.

Usage: test_signoff.py DUSKVIEW.EXE"""
import sys

from dosbox_session import Session
from dos_checks import (HOOKED_KEYS, SIGN_OFF, check_keyboard_back, check_level, report,
                        run_bat, wait_until_running)


def main():
    failures = []
    with Session({"DUSKVIEW.EXE": sys.argv[1]}, ["RUN.BAT"], run_bat("DUSKVIEW.EXE")) as s:
        wait_until_running(s)
        s.press(*HOOKED_KEYS)
        s.press("Escape")
        check_level(s, failures)
        out = s.wait_for_file("OUT.TXT")
        if out != SIGN_OFF:
            failures.append(f"standard output is {out!r}, not the 20 bytes {SIGN_OFF!r}")
        check_keyboard_back(s, failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
