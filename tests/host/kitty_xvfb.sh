#!/usr/bin/env bash
# The terminal front end in kitty under Xvfb, keys held and released with
# xdotool: kitty reports releases, so a held Down scrolls the tutorial page
# from the first frame on (a terminal without releases would make one step
# and then wait out the X server's autorepeat delay) and stops when released.
# usage: kitty_xvfb.sh DUSK DUSK_HEADLESS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dusk=$1
need Xvfb xdotool import compare kitty
xvfb_session

kitty --config NONE -o remember_window_size=no -o initial_window_width=90c \
    -o initial_window_height=28c --class dusk-kitty \
    sh -c "$dusk --terminal > $work/out; echo \$? > $work/status" 2> "$work/kitty.err" &
CHILD_PID=$!
WID=$(timeout 15 xdotool search --sync --class dusk-kitty | head -1)
[[ -n $WID ]] || skip "kitty does not start here: $(head -3 "$work/kitty.err")"
xdotool windowfocus --sync "$WID"
shot() { import -window "$WID" "$1"; }
colours() { shot "$work/now.png" && identify -format %k "$work/now.png"; }
drawn() { (($(colours) > 8)); }
wait_for 15 drawn || fail "kitty shows no menu"
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
tap() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
    sleep 0.3
}

for key in End Down Down Down Return; do tap "$key"; done
sleep 0.3
shot "$work/top.png"
xdotool keydown Down  # the X server's autorepeat would begin after 660 ms
sleep 0.15
shot "$work/held1.png"
sleep 0.35
shot "$work/held2.png"
xdotool keyup Down
[[ $(differing_pixels "$work/top.png" "$work/held1.png") != 0 ]] || fail "a held Down does not scroll"
[[ $(differing_pixels "$work/held1.png" "$work/held2.png") != 0 ]] ||
    fail "a held Down stops scrolling before the autorepeat: no key releases from kitty"
sleep 0.2
shot "$work/released1.png"
sleep 0.4
shot "$work/released2.png"
[[ $(differing_pixels "$work/released1.png" "$work/released2.png") == 0 ]] ||
    fail "the page still scrolls after Down was released"

tap Escape
tap Escape
wait_for 5 test -s "$work/status" || fail "dusk did not end on Esc"
[[ $(cat "$work/status") == 18 ]] || fail "exit status $(cat "$work/status"), not 18"
printf 'dusk tundra 1997\r\n\r\n' | cmp -s - "$work/out" || fail "sign-off bytes differ"
echo "PASS"
