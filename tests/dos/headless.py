"""The emulated PC's side of the picture test: a dusk-headless run under a key
script, with the picture, text buffer, preset row scan and DAC entry 60's red
of chosen frames, and every frame's preset row scan and red from the trace."""
import os
import subprocess


class Frame:
    def __init__(self, png, text, row_scan, red):
        self.png, self.text, self.row_scan, self.red = png, text, row_scan, red


def run(headless, script_lines, frames, directory):
    """Runs the script; returns {frame number: Frame} for the chosen frames
    (those after the program's end have no text) and, for every frame traced,
    {frame number: (preset row scan, DAC entry 60's red)}."""
    script = os.path.join(directory, "keys.script")
    trace = os.path.join(directory, "trace.txt")
    with open(script, "wb") as f:
        f.write(b"\n".join(line if isinstance(line, bytes) else line.encode()
                           for line in script_lines) + b"\n")
    args = [headless, "--trace", trace, "--stdout", os.devnull]
    for n in frames:
        args += ["--png", f"{n}:{os.path.join(directory, f'frame{n}.png')}"]
    done = subprocess.run(args + [script], capture_output=True, text=True, timeout=300)
    if done.returncode not in (0, 18, 124):
        raise AssertionError(f"dusk-headless failed ({done.returncode}): {done.stderr}")
    return read_trace(trace, set(frames), directory)


def read_trace(trace, wanted, directory):
    """A frame's row lines follow its frame line, so a wanted frame is complete
    when the next frame line (or the end) comes."""
    rows, result, traced, pending = {}, {}, {}, None

    def finish():
        if pending is not None:
            number, row_scan, red = pending
            result[number] = Frame(png(number), b"".join(rows[r] for r in range(26)), row_scan, red)

    def png(number):
        return os.path.join(directory, f"frame{number}.png")

    with open(trace) as f:
        for line in f:
            words = line.split()
            if words[0] == "frame":
                finish()
                number = int(words[1])
                fields = dict(w.split("=") for w in words[2:])
                traced[number] = (int(fields["prs"]), int(fields["dac60"].split(",")[0]))
                pending = (number, *traced[number]) if number in wanted else None
            elif words[0] == "row":
                rows[int(words[2])] = bytes.fromhex(words[3])
    finish()
    last = max(traced)
    for number in wanted - set(result):
        if number > last:
            result[number] = Frame(png(number), None, 0, None)
    return result, traced
