#!/usr/bin/env python3
"""Prints the 25 rows of character cells that the screen shows at a frame of a
headless trace, as Unicode text (code page 437, the VGA's glyphs for control
codes), trailing blanks removed: what a terminal front end should show.

usage: cells.py TRACE FRAME"""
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


def screen_at(trace, frame):
    rows, prs, current = [""] * ROWS, 0, -1
    for line in open(trace):
        f = line.split()
        if not f:
            continue
        if f[0] == "frame":
            current = int(f[1])
            if current > frame:
                break
            prs = int(next(x for x in f if x.startswith("prs="))[4:])
        elif f[0] == "row" and current <= frame:
            cells = bytes.fromhex(f[3])
            rows[int(f[2])] = "".join(glyph(c) for c in cells[0::2])
    first = 1 if prs * 2 >= 16 else 0
    return [r.rstrip() for r in rows[first:first + SHOWN]]


if __name__ == "__main__":
    print("\n".join(screen_at(sys.argv[1], int(sys.argv[2]))))
