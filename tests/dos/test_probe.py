#!/usr/bin/env python3
"""The toolchain probe under DOSBox: far references from data and from code
(one past 64 KB) read the right bytes, the interrupt entry takes every key
while vector 9 is hooked, standard output gets CR LF, the exit status is the
sign-off's count, and DOS has the keyboard back afterwards. Its cursor line
(CRT controller registers 0Ah and 0Bh after each cursor call) must be the
emulated BIOS's, as emu-cursor-steps prints it.

Usage: test_probe.py PROBE.EXE <directory of probe_*.bin> emu-cursor-steps"""
import os
import subprocess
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


def expected_output(bin_dir, cursor_steps):
    images = [open(os.path.join(bin_dir, n + ".bin"), "rb").read() for n in SCREENS]
    line = "".join(f"{chr(ord('a') + k)}={probe_sum(img):04x} " for k, img in enumerate(images))
    shown = images[3][ROW_BYTES:ROW_BYTES + SCREEN_BYTES]
    cursor = subprocess.run([cursor_steps], capture_output=True, text=True, check=True).stdout
    return (line + f"v={probe_sum(shown):04x}\r\n" + cursor.replace("\n", "\r\n")).encode() + SIGN_OFF


def main():
    exe, bin_dir, cursor_steps = sys.argv[1:4]
    return hooked_run("PROBE.EXE", exe, expected_output(bin_dir, cursor_steps))


if __name__ == "__main__":
    sys.exit(main())
