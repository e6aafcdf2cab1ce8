#!/usr/bin/env bash
# dusk-headless and dusk on art files from the command line: a file drawn as
# screen-tool render draws it, leaving with status 0 and nothing written; a
# file's faults told on standard error at their byte; a path that is not
# there refused with status 2, naming it.
# usage: headless_files.sh DUSK_HEADLESS DUSK SCREEN_TOOL
set -uo pipefail
source "$(cd "$(dirname "$0")/../host" && pwd)/lib.sh"
headless=$1 dusk=$2 screen_tool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
need compare
cd "$work" || fail "no scratch folder"

# 25 rows of every colour on every background, in ANSI.
for row in $(seq 0 24); do
    for col in $(seq 0 15); do printf '\033[0;%d;%d;%dmX#' $((col & 8 ? 1 : 0)) $((30 + col % 8)) $((40 + row % 8)); done
    printf '\033[0m\r\n'
done > colours.ans
printf '20 press esc\n22 release esc\n' > esc.txt
"$headless" esc.txt colours.ans --png 10:page.png --stdout out.bin 2> err.txt
status=$?
[[ $status == 0 ]] || fail "status $status after Esc on a file, not 0: $(cat err.txt)"
[[ ! -s out.bin ]] || fail "a file's run wrote to standard output"
"$screen_tool" render colours.ans render.png || fail "screen-tool render failed"
[[ $(compare -metric AE page.png render.png null: 2>&1) == 0 ]] ||
    fail "the page is not drawn as screen-tool render draws the file"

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
