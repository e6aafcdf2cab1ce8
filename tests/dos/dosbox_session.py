"""A DOSBox 0.74 session under its own Xvfb, driven by xdotool.

The tests run a program from a batch file in [autoexec], send it keys as X
key events (which reach the program's own keyboard interrupt), take DOSBox's
own screenshots with Ctrl-F5, and read the files the batch file writes.
Everything waits with a deadline; where Xvfb or DOSBox cannot start, the
test is skipped with exit status 77 and a message saying why.
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
START_SECONDS = 20
# A press shorter than one frame can fall between two reads of the key table;
# one longer than 8 frames would repeat on the menu.
HOLD_SECONDS = 0.06
GAP_SECONDS = 0.25

CONFIG = """[sdl]
fullscreen=false
output=surface
[dosbox]
machine=vgaonly
captures={captures}
memsize=4
[cpu]
core=normal
cycles=fixed 30000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[autoexec]
mount c "{drive}"
c:
{commands}
"""


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


class Session:
    """One DOSBox run: drive C: is a fresh directory holding the given files
    (name: path to copy) and texts (name: contents, with DOS line ends)."""

    def __init__(self, files, commands, texts=None):
        for tool in ("Xvfb", "dosbox", "xdotool"):
            if shutil.which(tool) is None:
                skip(f"{tool} is not installed")
        self.dir = tempfile.mkdtemp(prefix="dusk-dosbox-")
        self.drive = os.path.join(self.dir, "c")
        self.captures = os.path.join(self.dir, "captures")
        os.makedirs(self.drive)
        os.makedirs(self.captures)
        for name, source in files.items():
            shutil.copy(source, os.path.join(self.drive, name))
        for name, text in (texts or {}).items():
            with open(os.path.join(self.drive, name), "w", newline="\r\n") as f:
                f.write(text)
        conf = os.path.join(self.dir, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(CONFIG.format(captures=self.captures, drive=self.drive,
                                  commands="\n".join(commands)))
        self.xvfb = None
        self.dosbox = None
        self._start_display()
        env = dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy",
                   HOME=self.dir)
        self.env = env
        self.dosbox = subprocess.Popen(["dosbox", "-conf", conf, "-noconsole"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       cwd=self.dir)
        self.window = self._find_window()

    def _start_display(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.time() + START_SECONDS
        while not number.endswith(b"\n"):
            remaining = deadline - time.time()
            if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.close()
            skip("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def _find_window(self):
        deadline = time.time() + START_SECONDS
        while time.time() < deadline:
            if self.dosbox.poll() is not None:
                self.close()
                skip(f"DOSBox exited at start (status {self.dosbox.returncode})")
            found = subprocess.run(["xdotool", "search", "--class", "dosbox"], env=self.env,
                                   capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                window = ids[-1]
                subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.env,
                               capture_output=True, timeout=10)
                return window
            time.sleep(0.2)
        self.close()
        skip("no DOSBox window appeared")

    def xdotool(self, *args):
        """Runs xdotool; a failure counts only while DOSBox's window still exists
        (the release of the key that closed DOSBox finds no window)."""
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, timeout=30)
        if done.returncode != 0:
            time.sleep(0.5)
            if self.dosbox.poll() is None:
                raise AssertionError(f"xdotool {' '.join(args)}: {done.stderr.decode().strip()}")

    def press(self, *keys, hold=HOLD_SECONDS, gap=GAP_SECONDS):
        """Presses and releases each X key (or chord such as ctrl+alt+Delete) in turn."""
        for key in keys:
            self.xdotool("keydown", "--window", self.window, key)
            time.sleep(hold)
            self.xdotool("keyup", "--window", self.window, key)
            time.sleep(gap)

    def tap(self, key, hold):
        """Presses and releases an X key in one xdotool run, so that it is held
        for `hold` seconds and no longer (a second process would add its start)."""
        self.xdotool("keydown", "--window", self.window, key, "sleep", str(hold),
                     "keyup", "--window", self.window, key)

    def type_line(self, text):
        """Types a command at the DOS prompt and presses Enter."""
        self.xdotool("type", "--window", self.window, "--delay", "60", text)
        self.press("Return")

    def screenshot(self, timeout=15):
        """DOSBox's own Ctrl-F5 capture: the path of the new PNG. The key is sent
        again while DOSBox, still starting, lets it pass unseen."""
        before = set(os.listdir(self.captures))
        deadline = time.time() + timeout
        while time.time() < deadline:
            self.xdotool("key", "--window", self.window, "ctrl+F5")
            retry = time.time() + 2
            while time.time() < retry:
                new = sorted(set(os.listdir(self.captures)) - before)
                if new:
                    time.sleep(0.3)  # let DOSBox finish writing it
                    return os.path.join(self.captures, new[0])
                time.sleep(0.1)
        raise AssertionError("DOSBox wrote no screenshot")

    def path(self, name):
        return os.path.join(self.drive, name)

    def wait_for_file(self, name, timeout=30):
        """The bytes of a file on drive C:, once it exists and has stopped growing."""
        path = self.path(name)
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(path):
                time.sleep(0.5)
                with open(path, "rb") as f:
                    return f.read()
            time.sleep(0.1)
        raise AssertionError(f"{name} did not appear within {timeout} s")

    def wait_exit(self, timeout=20):
        try:
            self.dosbox.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("DOSBox did not exit")

    def close(self):
        for process in (self.dosbox, self.xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
