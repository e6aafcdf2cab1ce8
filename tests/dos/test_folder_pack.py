#!/usr/bin/env python3
"""A pack folder built by dusk-pack into its DOS program, with no compiler,
under DOSBox: the example pack draws pixel for pixel what dusk-headless --pack
draws from the folder; Down lights the label its links give, Enter opens its
300-row page in its file's iCE colours, End glides to its foot; Esc and Esc leave with its sign-off, its
character count the errorlevel.

Usage: test_folder_pack.py make-example-pack dusk-pack dusk-headless WORK_DIR"""
import os
import shutil
import subprocess
import sys

from test_pictures import Failed
from test_small_pack import expected_states, run_tour, tour

SIGN_OFF = b"the example pack\r\n"
LONG_ROWS = 300
EXE = "EXAMPLEP.EXE"  # "Example Pack" cut to a DOS name


def main():
    make_example, dusk_pack, dusk_headless, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    folder, out = os.path.join(work, "example"), os.path.join(work, "out")
    subprocess.run([make_example, folder], check=True)
    built = subprocess.run([dusk_pack, "build", folder, out], capture_output=True, text=True)
    if built.returncode != 0 or "a load image of" not in built.stdout:
        raise Failed(f"dusk-pack build: {built.stdout}{built.stderr}")
    print(built.stdout.strip())
    runner = os.path.join(work, "runner.sh")
    with open(runner, "w") as f:
        f.write(f'#!/bin/sh\nexec "{dusk_headless}" --pack "{folder}" "$@"\n')
    os.chmod(runner, 0o755)
    states = expected_states(runner, work, lambda: tour(((1, LONG_ROWS),)))
    run_tour(EXE, os.path.join(out, EXE), states, SIGN_OFF, work)


if __name__ == "__main__":
    try:
        main()
    except Failed as e:
        sys.exit(f"FAIL: {e}")
