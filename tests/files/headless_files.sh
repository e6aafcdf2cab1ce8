#!/usr/bin/env bash
# dusk-headless and dusk on art files from the command line: files drawn as
# screen-tool render draws them (mode 3's look; iCE in 8-dot cells; an XBin
# with its own 512-character 8-line font and palette, in 50 rows), leaving
# with status 0 and nothing written; the list as it was after such a page; a
# file's faults told on standard error at their byte; a path that is not
# there refused with status 2, naming it.
# usage: headless_files.sh DUSK_HEADLESS DUSK SCREEN_TOOL
set -uo pipefail
source "$(cd "$(dirname "$0")/../host" && pwd)/lib.sh"
headless=$1 dusk=$2 screen_tool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
need compare convert python3
cd "$work" || fail "no scratch folder"

# 25 rows of every colour on every background, in ANSI.
for row in $(seq 0 24); do
    for col in $(seq 0 15); do printf '\033[0;%d;%d;%dmX#' $((col & 8 ? 1 : 0)) $((30 + col % 8)) $((40 + row % 8)); done
    printf '\033[0m\r\n'
done > colours.ans
python3 - <<'PY' || fail "the fixtures cannot be written"
import struct
def sauce(data_type, file_type, tinfo1, tinfo2, flags, font=b''):
    return (b'\x1aSAUCE00' + b' ' * 75 + b'19970301' + bytes(4) + bytes([data_type, file_type]) +
            struct.pack('<HHHH', tinfo1, tinfo2, 0, 0) + bytes([0, flags]) + font.ljust(22, b'\0'))
cells = bytes(b for r in range(25) for c in range(80) for b in (65 + (r + c) % 26, (c // 5) << 4 | r % 16))
open('ice8.bin', 'wb').write(cells + sauce(5, 40, 0, 0, 0x01 | 0x02))
font = bytes((g * 7 + line * 37) & 0xFF for g in range(512) for line in range(8))
palette = bytes(((i * 4 + k * 21) % 64) for i in range(16) for k in range(3))
cells = bytes(b for r in range(50) for c in range(80) for b in ((r * 80 + c) % 256, (r * 3 + c) & 0xFF))
open('font.xb', 'wb').write(b'XBIN\x1a' + struct.pack('<HH', 80, 50) + bytes([8, 0x01 | 0x02 | 0x08 | 0x10]) +
                            palette + font + cells)
PY
printf '20 press esc\n22 release esc\n' > esc.txt
for art in colours.ans ice8.bin font.xb; do
    "$headless" esc.txt "$art" --png "10:$art-page.png" --stdout out.bin 2> err.txt
    status=$?
    [[ $status == 0 ]] || fail "status $status after Esc on $art, not 0: $(cat err.txt)"
    [[ ! -s out.bin ]] || fail "$art's run wrote to standard output"
    "$screen_tool" render "$art" "$art-render.png" || fail "screen-tool render failed on $art"
    [[ $(compare -metric AE "$art-page.png" "$art-render.png" null: 2>&1) == 0 ]] ||
        fail "$art is not drawn as screen-tool render draws it"
done

# The list after a page in a look of its own is the list as it was.
mkdir folder && cp font.xb ice8.bin folder/
printf '20 press enter\n22 release enter\n40 press esc\n42 release esc\n' > open.txt
"$headless" open.txt folder --png 10:before.png --png 60:after.png --frames 70 --stdout out.bin 2> err.txt
[[ $? == 124 ]] || fail "the list did not run on to its frame limit: $(cat err.txt)"
# Below the highlighted row, whose red pulses.
below() { convert "$1" -crop 720x352+0+48 +repage "$2"; }
below before.png before-below.png && below after.png after-below.png || fail "the list's pictures cannot be cut"
[[ $(compare -metric AE before-below.png after-below.png null: 2>&1) == 0 ]] ||
    fail "the list is not given mode 3 back after a page"

printf 'XBIN\x1a\x50' > cut.xb
"$headless" esc.txt cut.xb --stdout out.bin 2> err.txt
grep -q "^dusk-headless: cut.xb: byte [0-9]" err.txt || fail "a cut XBin's fault is not told at its byte: $(cat err.txt)"

"$headless" esc.txt missing.ans 2> err.txt
status=$?
[[ $status == 2 ]] || fail "dusk-headless on a missing file: status $status, not 2"
grep -q "missing.ans" err.txt || fail "dusk-headless does not name the missing file: $(cat err.txt)"
"$dusk" --terminal missing.ans 2> err.txt </dev/null
status=$?
[[ $status == 2 ]] || fail "dusk on a missing file: status $status, not 2"
grep -q "missing.ans" err.txt || fail "dusk does not name the missing file: $(cat err.txt)"
exit 0
