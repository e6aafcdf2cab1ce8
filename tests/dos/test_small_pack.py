#!/usr/bin/env python3
"""A DOS program built from the system with the tests' small pack in place of
the shipped one (SMALL.EXE), under DOSBox, draws pixel for pixel what the
emulated PC draws with that pack: Down lights the label its link gives, Enter
opens the 300-row page, End glides to its foot (rows 275 to 299); Esc, Down
and End do the same on the 420-row page, which is longer than a 64 KB segment;
Esc and Esc leave with the pack's own sign-off, its character count (16) the
errorlevel.

Usage: test_small_pack.py SMALL.EXE small-pack-headless WORK_DIR"""
import os
import shutil
import sys

import headless
import pictures
from dos_checks import wait_until_running
from dosbox_session import Session
from test_pictures import (HOLD_FRAMES, KEY_FRAMES, KEYS, MENU_FRAMES, SETTLE_FRAMES, START_FRAME, Failed,
                           wait_for)

SIGN_OFF = b"a pack of three\r\n"
SCREEN_ROWS = 25
FRAMES_PER_ROW = 2
LONG_ROWS, LONGER_ROWS = 300, 420



def level_bat(program, level):
    """Runs the program with standard output in OUT.TXT and whether its
    errorlevel was `level` in LEVEL.TXT."""
    return """@echo off
{program} > OUT.TXT
if errorlevel {above} goto other
if errorlevel {level} goto right
:other
echo other > LEVEL.TXT
goto end
:right
echo {level} > LEVEL.TXT
:end
exit
""".format(program=program, level=level, above=level + 1)


def tour(route=((1, LONG_ROWS), (2, LONGER_ROWS))):
    """The script and its states: (name, kind, frames, DOSBox keys), from the
    first label Down to each label of the route and its page of so many rows."""
    lines, states, keys, frame = [], [], [], START_FRAME

    def press(key):
        nonlocal frame
        lines.extend([f"{frame} press {KEYS[key]}", f"{frame + HOLD_FRAMES} release {KEYS[key]}"])
        frame += KEY_FRAMES
        keys.append(key)

    def state(name, kind, frames):
        states.append((name, kind, frames, list(keys)))
        keys.clear()

    for label, rows in route:
        press("Down")
        state(f"menu with label {label} lit", "menu", range(frame, frame + MENU_FRAMES))
        frame += MENU_FRAMES
        press("Return")
        frame += SETTLE_FRAMES
        state(f"the {rows}-row page at its top", "still", [frame])
        press("End")
        frame += FRAMES_PER_ROW * (rows - SCREEN_ROWS) + SETTLE_FRAMES
        state(f"the {rows}-row page at its foot", "still", [frame])
        press("Escape")
        frame += SETTLE_FRAMES
    return lines + [f"{frame} end"], states


def expected_states(runner, work, route=tour):
    script, states = route()
    directory = os.path.join(work, "tour")
    os.makedirs(directory)
    _, traced = headless.run(runner, script, [], directory)
    chosen = [[max(frames, key=lambda n: traced[n][1])] if kind == "menu" else list(frames)
              for _, kind, frames, _ in states]
    shown, _ = headless.run(runner, script, sorted({n for f in chosen for n in f}), directory)
    return [(name, keys, pictures.Expected(shown[f[0]].png, shown[f[0]].text, shown[f[0]].row_scan,
                                           shown[f[0]].red if kind == "menu" else None))
            for (name, kind, _, keys), f in zip(states, chosen)]


def run_tour(name, exe, states, sign_off, work):
    """Runs the program NAME under DOSBox through the states, then Esc on the
    page and the menu: the sign-off on standard output, its characters the
    errorlevel."""
    characters = len(sign_off.replace(b"\r\n", b"\n"))
    with Session({name: exe}, ["RUN.BAT"], {"RUN.BAT": level_bat(name, characters)}) as s:
        wait_until_running(s)
        for name, keys, expected in states:
            s.press(*keys, gap=0.4)
            wait_for(s, expected.differences, name, expected.png, work)
            print(f"{name}: equal")
        s.press("Escape", "Escape", gap=0.4)  # the page, then the menu
        level, out = s.wait_for_file("LEVEL.TXT"), s.wait_for_file("OUT.TXT")
    if out != sign_off:
        raise Failed(f"standard output held {out!r}, not the pack's sign-off")
    if level.split() != [str(characters).encode()]:
        raise Failed(f"the errorlevel was {level.strip()!r}, not {characters}")
    print(f"Esc on the menu: the sign-off, errorlevel {characters}")


def main():
    exe, runner, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    run_tour("SMALL.EXE", exe, expected_states(runner, work), SIGN_OFF, work)


if __name__ == "__main__":
    try:
        main()
    except Failed as e:
        sys.exit(f"FAIL: {e}")
