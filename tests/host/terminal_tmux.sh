#!/usr/bin/env bash
# The terminal front end in tmux: the cells it shows equal those of the
# headless runner in the same state; with no key releases from tmux, a tap
# moves a page a whole row and an autorepeating key glides as a held one;
# Esc after a paste still ends the run; a terminal too small gets a message; the
# terminal is given back (main screen, cursor, line discipline) after Esc on
# the menu, Ctrl-F9, SIGTERM, SIGINT, SIGHUP and a crash, each with its status.
# usage: terminal_tmux.sh DUSK DUSK_HEADLESS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dusk=$1 headless=$2
need tmux python3
work=$(mktemp -d)
socket="dusk-test-$$"
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null; rm -rf "$work"' EXIT

# start NAME: runs dusk in a new 80x25 tmux session, noting its exit status
# and the terminal modes before and after it.
start() {
    tmx new-session -d -s "$1" -x 80 -y 25 \
        "stty -g > $work/$1.stty-before; $dusk --terminal > $work/$1.out; echo \$? > $work/$1.status; stty -g > $work/$1.stty-after; sleep 60" ||
        skip "tmux cannot start a session"
}
pane() { tmx capture-pane -p -t "$1" | sed 's/\xc2\xa0/ /g; s/ *$//'; }
shows() { pane "$1" | grep -qF -- "$2"; }
expected_cells() { # KEY...: the cells after the keys, from the headless runner
    headless_script "$@" > "$work/keys"
    "$headless" --trace "$work/trace" --stdout /dev/null "$work/keys" >/dev/null
    python3 "$here/cells.py" "$work/trace" "$(awk '/ end$/ {print $1 - 1}' "$work/keys")"
}
same_cells() { # NAME EXPECTED_FILE
    pane "$1" > "$work/pane"
    diff -u "$2" "$work/pane"
}
restored() { # NAME: exit status $2, the main screen, a cursor, the same modes
    wait_for 5 test -s "$work/$1.status" || fail "$1: dusk did not end"
    [[ $(cat "$work/$1.status") == "$2" ]] || fail "$1: exit status $(cat "$work/$1.status"), not $2"
    wait_for 5 test -s "$work/$1.stty-after" || fail "$1: no terminal modes after the run"
    cmp -s "$work/$1.stty-before" "$work/$1.stty-after" || fail "$1: terminal modes not restored"
    [[ $(tmx display -p -t "$1" '#{alternate_on}#{cursor_flag}') == 01 ]] ||
        fail "$1: alternate screen or hidden cursor left behind"
}

# The menu, then the tutorial page, cell for cell.
expected_cells > "$work/menu.expected"
start keys
wait_for 10 same_cells keys "$work/menu.expected" >/dev/null || { same_cells keys "$work/menu.expected"; fail "menu cells differ"; }
tmux_key() { case $1 in grey-end) echo End ;; grey-down) echo Down ;; enter) echo Enter ;; esc) echo Escape ;; esac; }
for key in "${TUTORIAL_KEYS[@]}"; do
    tmx send-keys -t keys "$(tmux_key "$key")"
    sleep 0.3
done
expected_cells "${TUTORIAL_KEYS[@]}" > "$work/tutorial.expected"
wait_for 5 same_cells keys "$work/tutorial.expected" >/dev/null || { same_cells keys "$work/tutorial.expected"; fail "tutorial page cells differ"; }

# With no key releases from tmux, each tap of Down moves the page a whole row,
# as a press of two frames does in the headless runner.
for _ in 1 2 3; do
    tmx send-keys -t keys Down
    sleep 0.3
done
expected_cells "${TUTORIAL_KEYS[@]}" grey-down grey-down grey-down > "$work/taps.expected"
wait_for 5 same_cells keys "$work/taps.expected" >/dev/null || { same_cells keys "$work/taps.expected"; fail "three taps of Down did not move three rows"; }

# Down repeated as a terminal's autorepeat does glides at the held key's full
# speed, 35 rows a second, and stops promptly once the repeats stop. The rows
# are found in a headless run that holds Down from the same place.
headless_script "${TUTORIAL_KEYS[@]}" grey-down grey-down grey-down | sed '$d' > "$work/glide.keys"
hold=$(($(awk 'END {print $1}' "$work/glide.keys") + 20))
printf '%s press grey-down\n%s end\n' "$hold" "$((hold + 300))" >> "$work/glide.keys"
"$headless" --trace "$work/glide.trace" --stdout /dev/null "$work/glide.keys" >/dev/null
row_shown() { pane keys | python3 "$here/cells.py" --find "$work/glide.trace" "$hold" "$((hold + 300))"; }
before=$(row_shown)
[[ -n $before ]] || fail "the page before the glide is not found in the headless run"
started=$EPOCHREALTIME
for _ in $(seq 40); do
    tmx send-keys -t keys Down
    sleep 0.02
done
glided=$(python3 -c "print($EPOCHREALTIME - $started)")
sleep 0.3
stopped=$(pane keys)
sleep 0.5
[[ $(pane keys) == "$stopped" ]] || fail "the page went on scrolling after the repeats stopped"
after=$(row_shown)
[[ -n $after ]] || fail "the page after the glide is not found in the headless run"
python3 -c "
rows, seconds = ($after - $before) / 2, $glided
print('glide: %.1f rows in %.2f s' % (rows, seconds))
assert 0.6 * 35 * seconds <= rows <= 35 * (seconds + 0.2) + 2, 'not the held key\'s speed'
" || fail "an autorepeating Down did not glide as a held key"

# Esc closes the page, Esc on the menu ends the run: sign-off, status 18.
tmx send-keys -t keys Escape
wait_for 5 same_cells keys "$work/menu.expected" >/dev/null || fail "Esc did not bring the menu back"
sleep 0.3
# A paste of 1,000 characters, far faster than the keyboard sends, and then
# Esc: it must still end the run, and soon.
tmx send-keys -t keys -l "$(printf 'x%.0s' $(seq 1000))"
tmx send-keys -t keys Escape
started=$SECONDS
restored keys 18
((SECONDS - started <= 2)) || fail "Esc after a paste took $((SECONDS - started)) s to end the run"
printf 'dusk tundra 1997\r\n\r\n' | cmp -s - "$work/keys.out" || fail "sign-off bytes differ: $(od -c "$work/keys.out")"

# A terminal too small for the picture gets a message, and the picture comes
# back when it is large enough again.
start small
wait_for 10 shows small "choose" || fail "no menu in the second session"
tmx resize-window -t small -x 60 -y 20
wait_for 5 shows small "The viewer needs 80x25" || fail "no message in a 60x20 terminal"
tmx resize-window -t small -x 80 -y 25
wait_for 5 same_cells small "$work/menu.expected" >/dev/null || fail "the picture did not come back"

# SIGTERM switches the PC off at once: status 143, the terminal given back;
# so do SIGINT and SIGHUP, and a crash gives the terminal back before it dies.
signal() { # NAME SIGNAL
    local pid
    pid=$(pgrep -P "$(tmx display -p -t "$1" '#{pane_pid}')" -x dusk) || fail "$1: no dusk process"
    kill -"$2" "$pid"
}
signal small TERM
restored small 143
[[ ! -s "$work/small.out" ]] || fail "output after SIGTERM: $(od -c "$work/small.out")"
# Ctrl-F9 switches the PC off: status 3.
start poweroff
wait_for 10 shows poweroff "choose" || fail "poweroff: no menu"
tmx send-keys -t poweroff C-F9
restored poweroff 3
for case in INT:130 HUP:129 SEGV:139; do
    name=sig${case%:*}
    start "$name"
    wait_for 10 shows "$name" "choose" || fail "$name: no menu"
    signal "$name" "${case%:*}"
    restored "$name" "${case#*:}"
done
echo "PASS"
