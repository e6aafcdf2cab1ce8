#!/usr/bin/env python3
"""The cost of opening an art file: dusk-headless from its start to the end of
its first frame (--frames 1) with a 1 MB ANSI as the scene draws them (the art
benchmark's), beside the same run with no file (the shipped pack). Wall time
of the whole process, the median of RUNS runs each, interleaved; the goal is
at most 50 ms beyond the run with no file. A benchmark, not a test: a goal not
met is reported, not failed.

usage: bench/files/file_start.py [BUILD_DIR]   (default: build/default)"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 21
GOAL_MS = 50
ANSI_BYTES = 1 << 20
ROW_CELLS = 79
GLYPHS = b"\xdb\xb2\xb1\xb0\xdc\xdf dusk tundra"


def scene_ansi():
    out = bytearray()
    seed, cell = 1997, 0
    while len(out) < ANSI_BYTES:
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        if seed >> 28 < 5:
            out += b"\x1b[%s%d;%dm" % (b"1;" if seed & 0x100 else b"0;", 30 + (seed >> 9) % 8, 40 + (seed >> 12) % 8)
        out.append(GLYPHS[(seed >> 16) % len(GLYPHS)])
        if cell % ROW_CELLS == ROW_CELLS - 1:
            out += b"\r\n"
        cell += 1
    return bytes(out[:ANSI_BYTES])


def run_ms(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return (time.perf_counter() - start) * 1000


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "default")
    headless = os.path.join(build, "host", "headless", "dusk-headless")
    with tempfile.TemporaryDirectory() as work:
        art = os.path.join(work, "scene.ans")
        with open(art, "wb") as f:
            f.write(scene_ansi())
        base = [headless, "/dev/null", "--frames", "1", "--stdout", "/dev/null"]
        empty, with_file = [], []
        for _ in range(RUNS):
            empty.append(run_ms(base))
            with_file.append(run_ms(base + [art]))
    e, w = statistics.median(empty), statistics.median(with_file)
    print(f"no file: {e:.1f} ms; a 1 MB ANSI: {w:.1f} ms; beyond: {w - e:.1f} ms "
          f"(goal {GOAL_MS} ms: {'met' if w - e <= GOAL_MS else 'not met'}); medians of {RUNS}")


if __name__ == "__main__":
    main()
