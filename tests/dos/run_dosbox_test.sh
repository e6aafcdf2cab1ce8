#!/usr/bin/env bash
# The run command's DOSBox session under Xvfb, keys sent by xdotool: a window
# larger than the picture; Esc on the menu closes DOSBox with the errorlevel,
# 18, as the exit status and the 20 sign-off bytes, and nothing else, on
# standard output, nothing on standard error (no sound device asked for);
# DOSBox's own Ctrl-F9 before the end switches the PC off: status 3.
# usage: run_dosbox_test.sh RUN_DOSBOX_SH DUSKVIEW.EXE
set -uo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../host/lib.sh"
run_dosbox=$1 exe=$2
need Xvfb dosbox xdotool
xvfb_session
export TMPDIR=$work   # so the script's drive C: is found below
HOLD=0.06
PICTURE_WIDTH=720

window=
dosbox_window() {
    window=$(xdotool search --class dosbox 2>/dev/null | tail -1)
    [[ -n $window ]]
}
program_started() { # COMMAND opens OUT.TXT as it starts the program
    compgen -G "$work/tmp.*/OUT.TXT" >/dev/null
}
ended() { ! kill -0 "$CHILD_PID" 2>/dev/null; }

# session KEY: runs the script, sends KEY once the program runs; sets $status
# and $width, the window's
session() {
    "$run_dosbox" "$exe" >"$work/out" 2>"$work/err" &
    CHILD_PID=$!
    if ! wait_for 30 program_started; then
        grep -q '^Exit to error' "$work/err" && skip "DOSBox cannot start: $(cat "$work/err")"
        fail "DOSBox did not start the program: $(cat "$work/err")"
    fi
    sleep 1   # DOSBox opens its window again once it knows the picture's size
    wait_for 30 dosbox_window || fail "no DOSBox window appeared"
    width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool keydown --window "$window" "$1"
    sleep $HOLD
    xdotool keyup --window "$window" "$1" 2>/dev/null
    wait_for 30 ended || fail "$1: DOSBox did not close"
    wait "$CHILD_PID"
    status=$?
    CHILD_PID=
}

session Escape
((width > PICTURE_WIDTH)) || fail "the window is $width pixels wide, no larger than the picture"
[[ $status == 18 ]] || fail "Esc: status $status, not 18; stderr: $(cat "$work/err")"
cmp -s "$work/out" <(printf 'dusk tundra 1997\r\n\r\n') || fail "Esc: standard output is not the sign-off: $(od -c "$work/out")"
[[ ! -s $work/err ]] || fail "Esc: DOSBox said: $(cat "$work/err")"

session ctrl+F9
[[ $status == 3 && ! -s $work/out ]] || fail "Ctrl-F9: status $status, output '$(cat "$work/out")'"
echo "PASS"
