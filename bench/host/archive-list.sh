#!/usr/bin/env bash
# A pack ZIP to the list's first frame, as a user meets it: `dusk --window
# PACK.ZIP` run under Xvfb, timed from the command to the first frame the X
# server holds (first_frame), the median of RUNS runs. The pack is made here:
# 200 ANSI files of 80x50 with SAUCE records, in folders of 20, zipped. The
# same 200 files as a folder and one of them alone are measured in the same
# run as the anchors. A benchmark, not a test: a goal not met is reported.
# usage: bench/host/archive-list.sh [RUNS] [BUILD_DIR]   (default: 15, build/default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-15}
build=${2:-$root/build/default}
dusk=$build/host/run/dusk first_frame=$build/bench/host/first_frame
GOAL_MS=300 FILES=200 PER_FOLDER=20
source "$root/tests/host/lib.sh"
for tool in Xvfb zip python3; do command -v $tool >/dev/null || { echo "needs $tool" >&2; exit 1; }; done
for file in "$dusk" "$first_frame"; do
    [[ -e $file ]] || { echo "build the default preset first (no $file)" >&2; exit 1; }
done
xvfb_session

python3 - "$work/pack" "$FILES" "$PER_FOLDER" <<'PY'
import os, random, sys
folder, files, per_folder = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(1997)
for n in range(files):
    sub = os.path.join(folder, "GROUP%02d" % (n // per_folder))
    os.makedirs(sub, exist_ok=True)
    rows = []
    for row in range(50):
        cells = "".join("\x1b[%d;%dm%s" % (30 + random.randrange(8), 40 + random.randrange(8),
                                           chr(random.choice([0xB0, 0xB1, 0xB2, 0xDB, 0x20])) * 4)
                        for _ in range(20))
        rows.append(cells + "\x1b[0m\r\n")
    art = "".join(rows).encode("latin-1")
    sauce = (b"SAUCE00" + ("entry %d" % n).ljust(35).encode() + b"someone".ljust(20) + b"tundra".ljust(20)
             + b"19970101" + len(art).to_bytes(4, "little") + bytes([1, 1]) + (80).to_bytes(2, "little")
             + (50).to_bytes(2, "little") + bytes(4) + bytes([0, 0]) + b"IBM VGA".ljust(22, b"\0"))
    with open(os.path.join(sub, "ENTRY%03d.ANS" % n), "wb") as f:
        f.write(art + b"\x1a" + sauce)
PY
(cd "$work" && zip -q -r PACK.ZIP pack)
echo "the pack: $FILES files, $(du -sk "$work/pack" | cut -f1) KB in a folder, $(( $(stat -c %s "$work/PACK.ZIP") / 1024 )) KB zipped"

measure() {
    local what=$1
    shift
    printf '%-34s %s\n' "$what:" "$("$first_frame" "$runs" "$@" 2>&1)"
}
measure "the ZIP to the list (goal ${GOAL_MS} ms)" "$dusk" --window "$work/PACK.ZIP"
measure "the same files as a folder" "$dusk" --window "$work/pack"
measure "one of them alone" "$dusk" --window "$work/pack/GROUP00/ENTRY000.ANS"
