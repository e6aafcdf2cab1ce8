#!/usr/bin/env python3
"""dusk-pack check and links, and dusk-headless --pack, on the example pack;
given the viewer, dusk-pack build: the program and the scene's ZIP.
Usage: test_pack_commands.py MAKE_EXAMPLE DUSK_PACK DUSK_HEADLESS [PACKVIEW.EXE]"""
import os
import subprocess
import sys
import tempfile
import zipfile

make_example, dusk_pack, headless = sys.argv[1:4]
viewer = sys.argv[4] if len(sys.argv) > 4 else None
SIGN_OFF = b"the example pack\r\n"
# Down, Enter, End, Esc, Esc: the second label's page to its foot, and out.
KEYS = "".join(f"{frame} press {key}\n{frame + 2} release {key}\n"
               for frame, key in [(10, "down"), (22, "enter"), (42, "end"), (632, "esc"), (652, "esc")]) + "900 end\n"


def run(*args):
    return subprocess.run(args, capture_output=True, timeout=60)


def fail(message, result=None):
    detail = f"\nstdout: {result.stdout!r}\nstderr: {result.stderr!r}" if result else ""
    sys.exit(f"FAIL: {message}{detail}")


for args, start in ((["--help"], b"Usage: dusk-pack check DIR"), (["--version"], b"dusk-pack ")):
    answer = run(dusk_pack, *args)
    if answer.returncode != 0 or not answer.stdout.startswith(start):
        fail(f"dusk-pack {args[0]}", answer)
if run(dusk_pack, "pack").returncode != 2:
    fail("a bad command line")

with tempfile.TemporaryDirectory() as scratch:
    folder = os.path.join(scratch, "example")
    subprocess.run([make_example, folder], check=True)

    checked = run(dusk_pack, "check", folder)
    if checked.returncode != 0 or b"Example Pack: 3 labels, 3 pages" not in checked.stdout:
        fail("check of the example", checked)

    # The links printed, pasted into the description, change nothing.
    links = run(dusk_pack, "links", folder)
    if links.returncode != 0 or b"links 2 2 2 1 3\n" not in links.stdout:
        fail("links of the example", links)
    with open(os.path.join(folder, "pack.txt"), "ab") as description:
        description.write(links.stdout)
    if run(dusk_pack, "check", folder).returncode != 0:
        fail("the pasted links")

    script = os.path.join(scratch, "keys.txt")
    with open(script, "w") as out:
        out.write(KEYS)
    for args in (["--pack", folder], [folder]):
        ran = run(headless, script, *args)
        if ran.returncode != len(SIGN_OFF) - 1 or ran.stdout != SIGN_OFF:
            fail(f"dusk-headless {' '.join(args)}", ran)

    if viewer:
        out = os.path.join(scratch, "out")
        built = run(dusk_pack, "build", folder, out, "--viewer", viewer)
        if built.returncode != 0 or b"EXAMPLEP.EXE: a load image of" not in built.stdout:
            fail("build of the example", built)
        with zipfile.ZipFile(os.path.join(out, "EXAMPLEP.ZIP")) as z:
            names = z.namelist()
            if names != ["EXAMPLEP.EXE", "FILE_ID.DIZ", "menu.ans", "short.ans", "long.bin", "last.txt"]:
                fail(f"the ZIP holds {names}")
            with open(os.path.join(out, "EXAMPLEP.EXE"), "rb") as exe:
                if z.read("EXAMPLEP.EXE") != exe.read():
                    fail("the ZIP's program is not the one built")
            with open(os.path.join(folder, "long.bin"), "rb") as art:
                if z.read("long.bin") != art.read():
                    fail("the ZIP's art is not the folder's, SAUCE and all")
            diz = z.read("FILE_ID.DIZ").decode().split("\r\n")
            if diz[0] != "Example Pack" or any(len(line) > 45 for line in diz) or len(diz) > 11:
                fail(f"FILE_ID.DIZ: {diz}")
        if run(dusk_pack, "build", folder, out, "--viewer", os.path.join(folder, "menu.ans")).returncode == 0:
            fail("a build on a viewer that is not one")

    with open(os.path.join(folder, "pack.txt"), "a") as description:
        description.write("home 9\n")
    for result in (run(dusk_pack, "check", folder), run(headless, script, "--pack", folder)):
        if result.returncode == 0 or b"pack.txt:" not in result.stderr or b"no label 9: the pack has 3" not in result.stderr:
            fail("a fault reported", result)
    if run(headless, script, "--pack", os.path.join(folder, "menu.ans")).returncode == 0:
        fail("--pack on a file")
print("ok")
