#!/usr/bin/env python3
"""DOSBox draws, pixel for pixel, what the emulated PC draws in the VGA states
that text art is drawn for: MODES.EXE (modes.cpp) in one DOSBox session
against the same program on the emulated PC (emu-modes), screen by screen.
A screen whose characters blink must be seen in both phases of the blink.
Colour precision as in pictures.py; nothing is masked.

Usage: test_modes.py MODES.EXE emu-modes WORK_DIR"""
import os
import random
import shutil
import subprocess
import sys
import time

import pictures
from dosbox_session import Session

# The screens of modes.cpp, in its order.
STATES = [
    "9-dot cells, blink on",
    "8-dot cells",
    "iCE colours (blink off by the BIOS)",
    "blink on again by the BIOS",
    "the ROM's 8x14 font in 14-line cells",
    "a font of 16 lines",
    "a font of 14 lines",
    "a font of 10 lines",
    "a font of 8 lines",
    "a font of 32 lines",
    "512 characters",
    "12-line cells through the CRTC, a partial last row",
    "a changed palette",
    "the PEL mask",
    "rows of 160 cells from a start address, 9-dot cells",
    "rows of 160 cells from a start address, 8-dot cells",
]
WAIT_SECONDS = 20
# Gaps between shots, varied: a fixed one can fall in step with the blink's
# 32-frame cycle and see one phase only.
SHOT_GAP_SECONDS = (0.05, 0.3)


class Failed(AssertionError):
    pass


class Phase:
    """The emulated PC's picture of a screen in one phase of the blink."""

    def __init__(self, png):
        self.png = png
        self.width = pictures.width_of(png)
        self.planes = pictures.quantised(png, self.width)

    def differences(self, shot_png):
        width = pictures.width_of(shot_png)
        if width != self.width:
            return f"{width} pixels wide, not {self.width}"
        shot = pictures.quantised(shot_png, width)
        if shot == self.planes:
            return None
        wrong = pictures.differing_pixels(shot, self.planes)
        return f"{len(wrong)} pixels differ, first at {[divmod(p, width)[::-1] for p in wrong[:3]]} (x, y)"


def expected(runner, work):
    """For each screen, its distinct phases."""
    directory = os.path.join(work, "emu")
    os.makedirs(directory)
    subprocess.run([runner, directory], check=True, timeout=120)
    result = []
    for n in range(len(STATES)):
        phases = [Phase(os.path.join(directory, f"state{n}_{p}.png")) for p in (0, 1)]
        result.append(phases[:1] if phases[0].planes == phases[1].planes else phases)
    return result


def check_screen(session, what, phases, work):
    """Screenshots until every phase has shown, or the deadline."""
    unseen = list(phases)
    deadline = time.time() + WAIT_SECONDS
    while True:
        shot = session.screenshot()
        try:
            reasons = [p.differences(shot) for p in unseen]
        except subprocess.CalledProcessError:  # a capture DOSBox had not finished writing
            if time.time() > deadline:
                raise Failed(f"{what}: DOSBox's captures cannot be read")
            continue
        if None in reasons:
            unseen.pop(reasons.index(None))
            if not unseen:
                return
        elif time.time() > deadline:
            name = what.replace(" ", "_").replace(",", "")
            shutil.copy(shot, os.path.join(work, f"{name}.dosbox.png"))
            for k, p in enumerate(unseen):
                shutil.copy(p.png, os.path.join(work, f"{name}.expected{k}.png"))
            seen = len(phases) - len(unseen)
            raise Failed(f"{what}: {'; '.join(reasons)}"
                         f"{f' ({seen} of {len(phases)} blink phases seen)' if seen else ''} (pictures kept in {work})")
        time.sleep(random.uniform(*SHOT_GAP_SECONDS))


def main():
    exe, runner, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    screens = expected(runner, work)
    failures = []
    with Session({"MODES.EXE": exe}, ["@echo off", "MODES.EXE"]) as s:
        for what, phases in zip(STATES, screens):
            try:
                check_screen(s, what, phases, work)
                print(f"{what}: equal{' in both blink phases' if len(phases) == 2 else ''}")
            except Failed as e:
                failures.append(str(e))
                print("FAIL:", e)
            s.press("Escape")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
