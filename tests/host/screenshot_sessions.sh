#!/usr/bin/env bash
# F12 in the window (Xvfb, xdotool) and in the terminal (tmux): on the tutorial
# page, it writes dusk-DATE-TIME.png into the current folder, equal pixel for
# pixel to the headless runner's picture of that state, and says so in the
# window's title or on the terminal's line under the picture.
# usage: screenshot_sessions.sh DUSK DUSK_HEADLESS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dusk=$1 headless=$2
need Xvfb xdotool compare tmux
xvfb_session
socket="dusk-shot-$$"
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null; end_xvfb_session' EXIT

headless_script "${TUTORIAL_KEYS[@]}" > "$work/keys"
"$headless" --png "$(awk '/ end$/ {print $1 - 1}' "$work/keys"):$work/expected.png" --stdout /dev/null \
    "$work/keys" >/dev/null
[[ -s $work/expected.png ]] || fail "the headless runner wrote no picture"

one_shot() { compgen -G "$1/dusk-[0-9]*-[0-9]*.png" >/dev/null; }
same_as_expected() { # FOLDER FRONT_END: the one PNG there against the headless one
    local shots=("$1"/dusk-*.png)
    ((${#shots[@]} == 1)) || fail "$2: ${#shots[@]} screenshots: ${shots[*]}"
    [[ ${shots[0]##*/} =~ ^dusk-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "$2: named ${shots[0]##*/}"
    local n
    n=$(compare -metric AE "$work/expected.png" "${shots[0]}" null: 2>&1 | cut -d' ' -f1)
    [[ $n == 0 ]] || fail "$2: the screenshot differs from the headless picture in $n pixels"
}

# The window: its keys through the X server.
mkdir "$work/window"
(cd "$work/window" && exec "$dusk" --window --scale 1) >/dev/null 2>"$work/window.err" &
CHILD_PID=$!
wid=$(timeout 10 xdotool search --sync --name "dusk tundra 1997" | head -1)
[[ -n $wid ]] || fail "no window: $(cat "$work/window.err")"
xdotool windowfocus --sync "$wid"
sleep 0.5
for key in End Down Down Down Return F12; do
    xdotool keydown "$key"
    sleep 0.1
    xdotool keyup "$key"
    sleep 0.3
done
wait_for 5 one_shot "$work/window" || fail "window: no screenshot"
same_as_expected "$work/window" window
title=$(xdotool getwindowname "$wid")
[[ $title == "dusk tundra 1997: saved dusk-"*.png ]] || fail "window: the title says '$title'"
wait_for 5 bash -c "[[ \$(xdotool getwindowname $wid) == 'dusk tundra 1997' ]]" || fail "window: the title keeps the notice"
kill "$CHILD_PID"
CHILD_PID=

# The terminal, in a tmux of 26 rows: the notice goes on the line under the picture.
mkdir "$work/terminal"
tmx new-session -d -s shot -x 80 -y 26 -c "$work/terminal" "$dusk --terminal; sleep 60" ||
    skip "tmux cannot start a session"
sleep 1
for key in End Down Down Down Enter F12; do
    tmx send-keys -t shot "$key"
    sleep 0.3
done
wait_for 5 one_shot "$work/terminal" || fail "terminal: no screenshot"
same_as_expected "$work/terminal" terminal
line=$(tmx capture-pane -p -t shot | sed -n 26p)
[[ $line == "saved dusk-"*.png* ]] || fail "terminal: the line under the picture says '$line'"
echo "PASS"
