#!/usr/bin/env python3
"""Prints the 25 rows of character cells that the screen shows at a frame of a
headless trace, as Unicode text (code page 437, the VGA's glyphs for control
codes), trailing blanks removed: what a terminal front end should show.

With --find, prints the first frame from FIRST to LAST whose cells are the
text on standard input (a terminal's capture), or nothing.

usage: cells.py TRACE FRAME
       cells.py --find TRACE FIRST LAST < CAPTURE"""
import sys

CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
ROWS, SHOWN = 26, 25


def glyph(code):
    if code < 0x20:
        return CONTROL_GLYPHS[code]
    if code == 0x7F:
        return "⌂"
    if code == 0xFF:
        return " "
    return bytes([code]).decode("cp437")


def screens(trace):
    """Every frame's shown rows, in order, as (frame, rows)."""
    rows, prs, current = [""] * ROWS, 0, -1
    for line in open(trace):
        f = line.split()
        if not f:
            continue
        if f[0] == "frame":
            if current >= 0:
                yield current, shown(rows, prs)
            current = int(f[1])
            prs = int(next(x for x in f if x.startswith("prs="))[4:])
        elif f[0] == "row":
            cells = bytes.fromhex(f[3])
            rows[int(f[2])] = "".join(glyph(c) for c in cells[0::2])
    if current >= 0:
        yield current, shown(rows, prs)


def shown(rows, prs):
    first = 1 if prs * 2 > 16 else 0  # the nearer whole row, ties up
    return [r.rstrip() for r in rows[first:first + SHOWN]]


def screen_at(trace, frame):
    last = [""] * SHOWN
    for number, rows in screens(trace):
        if number > frame:
            break
        last = rows
    return last


if __name__ == "__main__":
    if sys.argv[1] == "--find":
        capture = sys.stdin.read().rstrip("\n").split("\n")
        first, last = int(sys.argv[3]), int(sys.argv[4])
        for number, rows in screens(sys.argv[2]):
            if first <= number <= last and "\n".join(rows).rstrip("\n") == "\n".join(capture):
                print(number)
                break
    else:
        print("\n".join(screen_at(sys.argv[1], int(sys.argv[2]))))
