#!/usr/bin/env python3
"""DOSBox draws, pixel for pixel, what the emulated PC draws, in one DOSBox
session: the chart of all 256 characters in 16-line cells and in 8-line cells
(50 rows); then DUSKVIEW.EXE, started from that 50-row screen, with each of
the twelve labels lit in turn, each page as it opens, each long page at its
bottom and at a half-row position, and the screen after exit with its cursor.
Colour precision and the comparison of the pulsing label are described in
pictures.py.

Usage: test_pictures.py DUSKVIEW.EXE CHARSET.EXE HOLD.EXE dusk-headless WORK_DIR"""
import os
import re
import shutil
import sys
import time

import headless
import pictures
from dosbox_session import Session

# X key names as DOSBox takes them, and the emulated PC's names for the same keys.
KEYS = {"Up": "grey-up", "Down": "grey-down", "Right": "grey-right", "Home": "grey-home",
        "End": "grey-end", "Return": "enter", "Escape": "esc"}
# The tour of the menu: the key that lights each item in turn, from item 0.
TOUR = [("Home", 11), ("Right", 4), ("Right", 5), ("Right", 6), ("Right", 7), ("Right", 8),
        ("Right", 9), ("Right", 10), ("End", 0), ("Down", 1), ("Down", 3), ("Down", 2)]
SCREEN_ROWS = 25
KEY_FRAMES = 24      # from one press to the next: more than the 8 of a held key
HOLD_FRAMES = 3
SETTLE_FRAMES = 40
MENU_FRAMES = 140    # a menu state lasts more than the pulse's 131-frame cycle
FRAMES_PER_SCROLL_ROW = 2
START_FRAME = 60
UP_HOLD_FRAMES = 60
HALF_ROW = 8
CURSOR_BLINK_FRAMES = 8
WAIT_SECONDS = 25
TAP_SECONDS = 0.008  # shorter than a frame: at most one step a tap
TAP_GAP_SECONDS = 0.3
MAX_TAPS = 20
CHART_PER_ROW = 32
CHART_ROWS = 8
CHART_CURSOR = "start cursor 20 0"  # below the chart, where CHARSET.EXE puts it
# Characters that a key script cannot place (line ends, leading blanks, its
# comment sign): each is drawn on a screen filled with it and its cell copied in.
UNSCRIPTABLE = [0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x23]
CHART_MODES = [("80x25", 16), ("80x50", 8)]
PAGE_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "menu", "page_table.def")


class Failed(AssertionError):
    pass


def page_heights():
    """{item: page height} from the page table."""
    with open(PAGE_TABLE) as f:
        rows = re.findall(r"^PAGE\(\s*(\d+),\s*\w+,(?:\s*\d+,){3}\s*(\d+),", f.read(), re.M)
    return {int(item): int(height) for item, height in rows}


def chart_cell(c):
    return c // CHART_PER_ROW, c % CHART_PER_ROW * 2


def chart_expected(runner, work, mode, cell_height):
    """The emulated PC's chart in one mode: its top rows' planes."""
    lines = [f"start mode {mode}", "start fill 20 07", CHART_CURSOR]
    for c in range(256):
        if c not in UNSCRIPTABLE:
            row, col = chart_cell(c)
            lines.append(b"start text %d %d 07 " % (row, col) + bytes([c]))
    directory = os.path.join(work, f"chart_{mode}")
    os.makedirs(directory)
    chart = headless.run(runner, lines + ["2 end"], [0], directory)[0][0]
    planes = [bytearray(p) for p in pictures.quantised(chart.png)]
    for c in UNSCRIPTABLE:
        filled = os.path.join(directory, f"{c:02x}")
        os.makedirs(filled)
        frame = headless.run(runner, [f"start mode {mode}", f"start fill {c:02x} 07", CHART_CURSOR, "2 end"],
                             [0], filled)[0][0]
        pictures.splice_cell(planes, chart_cell(c), pictures.quantised(frame.png), (0, 0), cell_height)
    return pictures.rows_only(planes, CHART_ROWS, cell_height), chart.png


class Script:
    """The key script of the whole tour, and the frames of its states."""

    def __init__(self):
        self.lines = ["start mode 80x50", "start attr 07"]
        self.frame = START_FRAME
        self.states = []  # (name, kind, frames, DOSBox keys that lead to it)
        self.keys = []    # pressed since the last state

    def press(self, key):
        self.lines += [f"{self.frame} press {KEYS[key]}", f"{self.frame + HOLD_FRAMES} release {KEYS[key]}"]
        self.frame += KEY_FRAMES
        self.keys.append(key)

    def state(self, name, kind, frames):
        self.states.append((name, kind, frames, self.keys))
        self.keys = []


def tour_script(heights):
    s = Script()
    for key, item in TOUR:
        s.press(key)
        s.state(f"menu with label {item} lit", "menu", range(s.frame, s.frame + MENU_FRAMES))
        s.frame += MENU_FRAMES
        s.press("Return")
        s.frame += SETTLE_FRAMES
        s.state(f"page {item} as it opens", "still", [s.frame])
        if heights[item] > SCREEN_ROWS:
            s.press("End")
            s.frame += FRAMES_PER_SCROLL_ROW * (heights[item] - SCREEN_ROWS) + SETTLE_FRAMES
            s.state(f"page {item} at its bottom", "still", [s.frame])
            s.frame += KEY_FRAMES
            s.lines += [f"{s.frame} press grey-up", f"{s.frame + UP_HOLD_FRAMES} release grey-up"]
            s.state(f"page {item} at a half-row position", "half", range(s.frame, s.frame + UP_HOLD_FRAMES))
            s.frame += UP_HOLD_FRAMES + KEY_FRAMES
        s.press("Escape")
        s.frame += SETTLE_FRAMES
    s.press("Escape")
    s.frame += SETTLE_FRAMES
    s.frame += -s.frame % (2 * CURSOR_BLINK_FRAMES)  # a frame that shows the cursor
    s.state("the screen after exit with its cursor", "exit", [s.frame])
    return s.lines + [f"{s.frame + 1} end"], s.states


def expected_states(runner, work, heights):
    """(name, kind, DOSBox keys, [Expected]) for every state of the tour: the
    menu's at its brightest frame, a half-row's every candidate at preset row
    scan 8."""
    script, states = tour_script(heights)
    directory = os.path.join(work, "tour")
    os.makedirs(directory)
    _, traced = headless.run(runner, script, [], directory)
    chosen = []
    for name, kind, frames, keys in states:
        if kind == "menu":
            frames = [max(frames, key=lambda n: traced[n][1])]
        elif kind == "half":
            frames = [n for n in frames if traced[n][0] == HALF_ROW]
        chosen.append(frames)
    shown, _ = headless.run(runner, script, sorted({n for f in chosen for n in f}), directory)
    result = []
    for (name, kind, _, keys), frames in zip(states, chosen):
        result.append((name, kind, keys, [pictures.Expected(shown[n].png, shown[n].text, shown[n].row_scan,
                                                            shown[n].red if kind == "menu" else None)
                                          for n in frames]))
    return result


def keep(shot, expected_png, what, work):
    name = what.replace(" ", "_")
    shutil.copy(shot, os.path.join(work, f"{name}.dosbox.png"))
    shutil.copy(expected_png, os.path.join(work, f"{name}.expected.png"))


def wait_for(session, matches, what, expected_png, work):
    """Screenshots until matches(planes) gives no reason, or the deadline."""
    deadline = time.time() + WAIT_SECONDS
    while True:
        shot = session.screenshot()
        reasons = matches(pictures.quantised(shot))
        if not reasons:
            return
        if time.time() > deadline:
            keep(shot, expected_png, what, work)
            raise Failed(f"{what}: {'; '.join(reasons)} (pictures kept in {work})")


def half_row(session, candidates, what, work):
    """Taps Up until the shot shows a half-row candidate."""
    for _ in range(MAX_TAPS):
        session.tap("Up", TAP_SECONDS)
        time.sleep(TAP_GAP_SECONDS)
        shot = session.screenshot()
        if any(c.matches(pictures.quantised(shot)) for c in candidates):
            return
    keep(shot, candidates[0].png, what, work)
    raise Failed(f"{what}: none after {MAX_TAPS} taps of Up")


def main():
    exe, charset, hold, runner, work = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    charts = [(mode, height, *chart_expected(runner, work, mode, height)) for mode, height in CHART_MODES]
    states = expected_states(runner, work, page_heights())

    with Session({"DUSKVIEW.EXE": exe, "CHARSET.EXE": charset, "HOLD.EXE": hold},
                 ["@echo off", "CHARSET.EXE", "DUSKVIEW.EXE > OUT.TXT", "HOLD.EXE"]) as s:
        for mode, height, chart, png in charts:
            what = f"the character chart in {mode}"

            def same_chart(planes, chart=chart, height=height):
                shot = pictures.rows_only(planes, CHART_ROWS, height)
                if shot == chart:
                    return []
                cells = {pictures.cell_of(p, 0, height) for p in pictures.differing_pixels(shot, chart)}
                differ = [c for c in range(256) if chart_cell(c) in cells]
                return [f"{len(cells)} cells differ, characters {' '.join(f'{c:02X}' for c in differ)}"]

            wait_for(s, same_chart, what, png, work)
            print(f"{what}: equal")
            s.press("Escape")
        for name, kind, keys, expected in states:
            s.press(*keys, gap=0.4)
            if kind == "half":
                half_row(s, expected, name, work)
            else:  # the exit's cursor blinks: a shot shows it before the deadline
                wait_for(s, expected[0].differences, name, expected[0].png, work)
            print(f"{name}: equal")
        s.press("Escape")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failed as e:
        print("FAIL:", e)
        sys.exit(1)
