#!/usr/bin/env bash
# The window front end under Xvfb, driven by xdotool: its picture, read back
# from the window, equals the headless runner's in the same state; taps of
# 6 ms are seen, every one; losing the focus releases a held key; after a
# flood of taps no key stays held and Esc is seen; Esc, Ctrl-F9, the close
# button and SIGTERM end it with 18 (and the sign-off), 3, 3 and 143; Esc with
# the sign-off unwritable (/dev/full, or standard output closed) with 255; the
# window destroyed, its connection or the others killed (SDL's own, the
# presenter's), or the X server ended, with 4. All of it with the window's presenter PRESENTER
# (presenter.h).
# usage: window_xvfb.sh DUSK DUSK_HEADLESS KILL_OTHER_X_CLIENTS PRESENTER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dusk=$1 headless=$2 kill_other_x_clients=$3
need Xvfb xdotool import compare xmessage python3
use_presenter "$4"
xvfb_session

# start: a window at 1x with square pixels, so that it is the picture itself.
launch() {
    "$dusk" --window --square-pixels --scale 1 --verbose 2> "$work/err" &
    CHILD_PID=$!
}
start() { # [STDOUT]: a file for standard output, or - for none (closed)
    if [[ ${1:-} == - ]]; then
        launch >&-
    else
        launch > "${1:-$work/out}"
    fi
    WID=$(timeout 10 xdotool search --sync --name "dusk tundra 1997" | head -1)
    [[ -n $WID ]] || fail "no window: $(cat "$work/err")"
    presenter_chosen "$work/err"
    xdotool windowfocus --sync "$WID"
    sleep 0.5
}
ended_with() { # STATUS
    local status
    wait_for 5 bash -c "! kill -0 $CHILD_PID 2>/dev/null" || fail "dusk did not end"
    wait "$CHILD_PID"
    status=$?
    CHILD_PID=
    [[ $status == "$1" ]] || fail "exit status $status, not $1: $(cat "$work/err")"
}
tap() { # X keysym: held long enough for the program's once-a-frame look
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
    sleep 0.3
}
shot() { import -window "$WID" "$1"; }
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# The tutorial page, read back from the window, against the headless picture.
headless_script "${TUTORIAL_KEYS[@]}" > "$work/keys"
frame=$(awk '/ end$/ {print $1 - 1}' "$work/keys")
"$headless" --png "$frame:$work/expected.png" --stdout /dev/null "$work/keys" >/dev/null
start
for key in End Down Down Down Return; do tap "$key"; done
same_as_headless() { # PICTURE WHAT
    shot "$work/shot.png"
    n=$(differing_pixels "$1" "$work/shot.png")
    [[ $n == 0 ]] || fail "$2: the window's picture differs from the headless one in $n pixels"
}
same_as_headless "$work/expected.png" "the tutorial"

# Taps of 6 ms, as remote desktops and automation send them (xdotool key holds
# a key half its delay): each moves the page, every one.
SHORT_TAPS=20
shot "$work/before-tap.png"
for ((i = 1; i <= SHORT_TAPS; i++)); do
    xdotool key --delay 12 Down
    sleep 0.3
    shot "$work/after-tap.png"
    [[ $(differing_pixels "$work/before-tap.png" "$work/after-tap.png") != 0 ]] ||
        fail "tap $i of $SHORT_TAPS of 6 ms not seen"
    mv "$work/after-tap.png" "$work/before-tap.png"
done

# End glides to the tutorial's foot, 2,000 lines on, the window's ring of
# scaled lines wrapping on the way and wrapped at the end; Home glides back.
GLIDE_FRAMES=380  # End's glide is over in fewer
headless_script "${TUTORIAL_KEYS[@]}" grey-end | grep -v ' end$' > "$work/keys"
frame=$(awk 'END {print $1 + GLIDE}' GLIDE=$GLIDE_FRAMES "$work/keys")
echo "$((frame + 1)) end" >> "$work/keys"
"$headless" --png "$frame:$work/foot.png" --stdout /dev/null "$work/keys" >/dev/null
tap End
sleep $((GLIDE_FRAMES / 70 + 1))
same_as_headless "$work/foot.png" "the tutorial's foot"
tap Home
sleep $((GLIDE_FRAMES / 70 + 1))
same_as_headless "$work/expected.png" "the tutorial glided back to its top"

# Down held scrolls; losing the focus releases it, and the scrolling stops.
xdotool keydown Down
sleep 0.4
shot "$work/held1.png"
sleep 0.2
shot "$work/held2.png"
[[ $(differing_pixels "$work/held1.png" "$work/held2.png") != 0 ]] || fail "a held Down does not scroll"
xmessage -geometry 200x50+900+900 focus-thief &
thief=$!
other=$(timeout 5 xdotool search --sync --class xmessage | head -1)
xdotool windowfocus --sync "$other"
sleep 0.3
shot "$work/released1.png"
sleep 0.3
shot "$work/released2.png"
xdotool keyup Down
kill "$thief"
[[ $(differing_pixels "$work/released1.png" "$work/released2.png") == 0 ]] ||
    fail "the page still scrolls after the window lost the focus"

# A flood of 2,000 taps of Down, far faster than the keyboard sends: once it
# has passed no key is left held (the page stands still), and Esc, Esc typed
# after it close the page and end the run promptly.
xdotool windowfocus --sync "$WID"
sleep 0.2
xdotool key --delay 0 $(printf 'Down %.0s' $(seq 2000))
sleep 1
shot "$work/flood1.png"
sleep 0.5
shot "$work/flood2.png"
[[ $(differing_pixels "$work/flood1.png" "$work/flood2.png") == 0 ]] || fail "the page still scrolls after the flood"
started=$SECONDS
tap Escape
tap Escape
ended_with 18
((SECONDS - started <= 3)) || fail "Esc, Esc after the flood took $((SECONDS - started)) s to end the run"
printf 'dusk tundra 1997\r\n\r\n' | cmp -s - "$work/out" || fail "sign-off bytes differ: $(od -c "$work/out")"

# Ctrl-F9 switches the PC off: status 3, no sign-off.
start
xdotool key ctrl+F9
ended_with 3
[[ ! -s "$work/out" ]] || fail "output after Ctrl-F9"

# So does the window's close button (a window manager's WM_DELETE_WINDOW).
start
python3 "$here/wm_delete.py" "$WID"
ended_with 3

# So does SIGTERM: status 143.
start
kill -TERM "$CHILD_PID"
ended_with 143

# A sign-off that cannot be written: status 255, standard output closed too
# (no X connection takes its descriptor, to have the sign-off written into it).
start /dev/full
tap Escape
ended_with 255
start -
tap Escape
ended_with 255

# The window destroyed by another client, its connection killed, the
# connections beside the window's killed (SDL's own, idle, and the
# shared-memory presenter's, which the menu's pulse goes on putting through),
# the X server ended: status 4, one line saying so, no sign-off; the server's
# end last.
lost() { # WHAT
    ended_with 4
    sed -i 1d "$work/err"  # the --verbose line
    [[ $(wc -l < "$work/err") == 1 ]] && grep -q "$1" "$work/err" || fail "not one line on $1: $(cat "$work/err")"
    [[ ! -s "$work/out" ]] || fail "output after $1"
}
start
xdotool windowclose "$WID"
lost "the window was destroyed"
start
xdotool windowkill "$WID"
lost "connection to the X server was lost"
start
"$kill_other_x_clients" "$CHILD_PID" "$WID" > /dev/null || fail "dusk has no X connection beside its window's"
lost "connection to the X server was lost"
start
kill "$XVFB_PID"
lost "connection to the X server was lost"
echo "PASS"
