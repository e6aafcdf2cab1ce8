#!/usr/bin/env python3
"""The toolchain probe under DOSBox: far references from data and from code
(one past 64 KB) read the right bytes, the interrupt entry takes every key
while vector 9 is hooked, standard output gets CR LF, the exit status is the
sign-off's count, and DOS has the keyboard back afterwards.

Usage: test_probe.py PROBE.EXE <directory of probe_*.bin>"""
import os
import sys

from dosbox_session import Session
from dos_checks import (HOOKED_KEYS, SIGN_OFF, check_keyboard_back, check_level, report,
                        run_bat, wait_until_running)

SCREENS = ["probe_a", "probe_b", "probe_c", "probe_d"]
ROW_BYTES = 160
SCREEN_BYTES = 4000


def probe_sum(data):
    total = 0
    for byte in data:
        total = (total * 31 + byte) & 0xFFFF
    return total


def expected_output(bin_dir):
    images = [open(os.path.join(bin_dir, n + ".bin"), "rb").read() for n in SCREENS]
    line = "".join(f"{chr(ord('a') + k)}={probe_sum(img):04x} " for k, img in enumerate(images))
    shown = images[3][ROW_BYTES:ROW_BYTES + SCREEN_BYTES]
    return (line + f"v={probe_sum(shown):04x}\r\n").encode() + SIGN_OFF


def main():
    exe, bin_dir = sys.argv[1], sys.argv[2]
    failures = []
    with Session({"PROBE.EXE": exe}, ["RUN.BAT"], run_bat("PROBE.EXE")) as s:
        wait_until_running(s)
        s.press(*HOOKED_KEYS)
        s.press("Escape")
        check_level(s, failures)
        out = s.wait_for_file("OUT.TXT")
        want = expected_output(bin_dir)
        if out != want:
            failures.append(f"standard output is {out!r}, expected {want!r}")
        check_keyboard_back(s, failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
