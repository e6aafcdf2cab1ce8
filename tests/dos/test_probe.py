#!/usr/bin/env python3
"""The toolchain probe under DOSBox: far references from data and from code
(one past 64 KB) read the right bytes, the interrupt entry takes every key
while vector 9 is hooked, standard output gets CR LF, the exit status is the
sign-off's count, and DOS has the keyboard back afterwards.

Usage: test_probe.py PROBE.EXE <directory of probe_*.bin>"""
import os
import sys

from dos_checks import SIGN_OFF, hooked_run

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
    return hooked_run("PROBE.EXE", exe, expected_output(bin_dir))


if __name__ == "__main__":
    sys.exit(main())
