#!/usr/bin/env python3
"""DUSKVIEW.EXE under DOSBox looks, pixel for pixel, as the emulated PC shows
the same states: the menu, the menu after some moves (and after Pause, which
must change nothing), a still page, the tutorial after End, and the tutorial
at a half-row position. Colour precision and the two loosened kinds of cell
are described in pictures.py.

Usage: test_pictures.py DUSKVIEW.EXE CHARSET.EXE dusk-headless WORK_DIR"""
import os
import shutil
import sys
import time

import headless
import pictures
from dosbox_session import Session

# X key names as DOSBox takes them, and the emulated PC's names for the same keys.
KEYS = {"Up": "grey-up", "Down": "grey-down", "Left": "grey-left", "Tab": "tab",
        "Return": "enter", "Escape": "esc", "End": "grey-end", "Pause": "pause"}
# (state, keys that lead to it from the state before, frames they need, menu?)
STATES = [
    ("menu", [], 0, True),
    ("menu after moves", ["Up", "Left", "Tab"], 0, True),
    ("menu after Pause", ["Pause"], 0, True),
    ("still page", ["Return"], 0, False),
    ("tutorial after End", ["Escape", "Down", "Down", "Down", "Down", "Return", "End"], 260, False),
]
KEY_FRAMES = 24    # from one press to the next: more than the 8 of a held key
HOLD_FRAMES = 3
SETTLE_FRAMES = 40
START_FRAME = 60
UP_HOLD_FRAMES = 60
HALF_ROW = 8
WAIT_SECONDS = 25
TAP_SECONDS = 0.03
MAX_TAPS = 10
CHART_PER_ROW = 32
# Characters that the key script cannot place (line ends, leading blanks, its
# comment sign): compared by colour, as a differing glyph would be.
UNSCRIPTABLE = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x23}


def chart_cells():
    return {c: (c // CHART_PER_ROW, c % CHART_PER_ROW * 2) for c in range(256)}


def chart_script():
    lines = ["start attr 07", "start fill 20 07"]
    for c, (row, col) in chart_cells().items():
        if c not in UNSCRIPTABLE:
            lines.append(b"start text %d %d 07 " % (row, col) + bytes([c]))
    return lines + ["2 end"]


def menu_script():
    """The key script of every state in turn; the frame at which each is shown,
    and the frames of the half-row candidates (Up held after End)."""
    lines, shown, frame = ["start attr 07"], [], START_FRAME
    for _, keys, extra, _ in STATES:
        for key in keys:
            lines += [f"{frame} press {KEYS[key]}"]
            if key != "Pause":
                lines += [f"{frame + HOLD_FRAMES} release {KEYS[key]}"]
            frame += KEY_FRAMES
        frame += extra + SETTLE_FRAMES
        shown.append(frame)
        frame += KEY_FRAMES
    lines += [f"{frame} press grey-up", f"{frame + UP_HOLD_FRAMES} release grey-up",
              f"{frame + UP_HOLD_FRAMES + 2} end"]
    return lines, shown, list(range(frame, frame + UP_HOLD_FRAMES))


class Failed(AssertionError):
    pass


def wait_for(session, expected, fonts, what, keep):
    """Screenshots until one shows the expected picture, or the deadline."""
    deadline = time.time() + WAIT_SECONDS
    while True:
        shot = session.screenshot()
        wrong = expected.differing_cells(pictures.quantised(shot), fonts)
        if not wrong:
            return
        if time.time() > deadline:
            name = what.replace(" ", "_")
            shutil.copy(shot, os.path.join(keep, f"{name}.dosbox.png"))
            shutil.copy(expected.png, os.path.join(keep, f"{name}.expected.png"))
            raise Failed(f"{what}: {len(wrong)} cells differ, first {wrong[:5]} "
                         f"(pictures kept in {keep})")


def learn_fonts(session, chart):
    """Waits for the chart, then returns the characters drawn differently."""
    deadline = time.time() + WAIT_SECONDS
    cells = chart_cells()
    while True:
        differing = pictures.font_differences(pictures.quantised(session.screenshot()), chart, cells)
        # A shot before the chart is up differs almost everywhere.
        if len(differing) < 64:
            return differing | UNSCRIPTABLE
        if time.time() > deadline:
            raise Failed("the character chart never appeared")


def half_row(session, candidates, fonts):
    """Taps Up until the shot matches a half-row candidate."""
    for _ in range(MAX_TAPS):
        session.press("Up", hold=TAP_SECONDS, gap=0.5)
        planes = pictures.quantised(session.screenshot())
        matches = [c for c in candidates if not c.differing_cells(planes, fonts)]
        if not matches:
            raise Failed("the tutorial after Up matches no picture of the emulated PC")
        if matches[0].row_scan == HALF_ROW:
            return
    raise Failed(f"no half-row position after {MAX_TAPS} taps of Up")


def main():
    exe, charset, runner, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "chart"))
    os.makedirs(os.path.join(work, "states"))
    frames = headless.run(runner, chart_script(), [0], os.path.join(work, "chart"))
    chart = pictures.Expected(frames[0].png, frames[0].text, 0, False)
    script, shown, candidate_frames = menu_script()
    frames = headless.run(runner, script, shown + candidate_frames, os.path.join(work, "states"))
    expected = [pictures.Expected(frames[n].png, frames[n].text, frames[n].row_scan, state[3])
                for n, state in zip(shown, STATES)]
    candidates = [pictures.Expected(frames[n].png, frames[n].text, frames[n].row_scan, False)
                  for n in candidate_frames]

    with Session({"DUSKVIEW.EXE": exe, "CHARSET.EXE": charset},
                 ["CHARSET.EXE", "DUSKVIEW.EXE > OUT.TXT"]) as s:
        fonts = learn_fonts(s, chart)
        print(f"glyphs that differ between the fonts: {sorted(fonts)}")
        s.press("Escape")
        for (what, keys, _, _), picture in zip(STATES, expected):
            s.press(*keys, gap=0.4)
            wait_for(s, picture, fonts, what, work)
            print(f"{what}: equal")
        half_row(s, candidates, fonts)
        print("tutorial at a half-row position: equal")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failed as e:
        print("FAIL:", e)
        sys.exit(1)
