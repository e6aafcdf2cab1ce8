#!/usr/bin/env python3
"""DUSKVIEW.EXE under DOSBox, run from a batch file with standard output in a
file: keys that the BIOS or DOS would act on change nothing while the keyboard
is hooked; after Esc the file holds exactly the 20 bytes of the sign-off, the
errorlevel is 18, and DOS has its keyboard back.

Usage: test_signoff.py DUSKVIEW.EXE"""
import sys

from dos_checks import SIGN_OFF, hooked_run


def main():
    return hooked_run("DUSKVIEW.EXE", sys.argv[1], SIGN_OFF)


if __name__ == "__main__":
    sys.exit(main())
