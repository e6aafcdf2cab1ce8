#!/usr/bin/env python3
"""A key script for a long soak of the headless runner: a key held from frame
0, random presses, releases and repeats of the program's keys and others,
floods of thousands of taps of one key (Pause, Break and Print Screen
included), raw bytes (Esc's apart), and at the end every key released and
Esc, Esc, so that the program ends.
usage: soak_keys.py SEED FRAMES > SCRIPT"""
import random
import sys

KEYS = ["up", "down", "left", "right", "home", "end", "pgup", "pgdn", "insert", "delete", "grey-up",
        "grey-down", "kp2", "kp8", "kp9", "kp3", "kp7", "kp1", "tab", "enter", "kpenter", "lshift",
        "rctrl", "lalt", "numlock", "a", "f1"]
PRESS_ONLY = ["pause", "break", "printscreen", "sysrq"]  # sysrq's release is sent too
ESC_CODES = (0x01, 0x81)
STEPS = [0, 0, 1, 1, 2, 5, 30, 300]  # frames from one item to the next
ENDING = 100  # frames left at the end to release everything and leave


def main():
    seed, frames = int(sys.argv[1]), int(sys.argv[2])
    rnd = random.Random(seed)
    lines = ["0 press down"]
    frame = 1
    while frame < frames - ENDING - max(STEPS):
        frame += rnd.choice(STEPS)
        kind = rnd.random()
        if kind < 0.004:
            key = rnd.choice(KEYS + PRESS_ONLY)
            for _ in range(rnd.randint(100, 3000)):
                lines.append(f"{frame} press {key}")
                if key in KEYS:
                    lines.append(f"{frame} release {key}")
        elif kind < 0.01:
            codes = [b for b in range(256) if b not in ESC_CODES]
            lines.append(f"{frame} bytes " + " ".join(f"{rnd.choice(codes):02x}" for _ in range(rnd.randint(1, 40))))
        elif kind < 0.05:
            lines.append(f"{frame} press {rnd.choice(PRESS_ONLY)}")
        else:
            lines.append(f"{frame} {rnd.choice(['press', 'press', 'release'])} {rnd.choice(KEYS)}")
    end = frames - ENDING + 10
    lines += [f"{end} release {key}" for key in KEYS]
    lines += [f"{end + 30} press esc", f"{end + 40} release esc", f"{end + 60} press esc", f"{end + 70} release esc"]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
