#!/usr/bin/env bash
# The window's size under Xvfb on a 1366x768 and a 1920x1080 screen (no window
# manager): it opens as large as is sharp and fits, its picture is the headless
# runner's enlarged sharp (nearest neighbour to a whole multiple, then bilinear
# down) to fill it in 4:3, also after the page has glided down and back; F11
# fills the screen, letterboxed on black, and F11 again gives the window back
# its size; a resized window fills with the picture; --scale 8 opens as large
# as the screen holds, on it, and says so. All of it with the window's
# presenter PRESENTER (presenter.h).
# usage: window_size_xvfb.sh DUSK DUSK_HEADLESS PRESENTER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dusk=$1 headless=$2
need Xvfb xdotool xwininfo import convert compare
use_presenter "$3"
FUZZ=3%            # rounding of one scaler against the other
WRONG_SHARE=1000   # at most one pixel in this many off by more than that

xvfb_session 1366x768
headless_script "${TUTORIAL_KEYS[@]}" > "$work/keys"
frame=$(awk '/ end$/ {print $1 - 1}' "$work/keys")
"$headless" --png "$frame:$work/expected.png" --stdout /dev/null "$work/keys" >/dev/null
[[ -s $work/expected.png ]] || fail "no headless picture"

size_of() { xwininfo -id "$WID" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
# the picture's part of the window at WIDTHxHEIGHT+X+Y against the headless
# picture scaled sharp to that size
picture_is() { # GEOMETRY WHAT
    local geometry=$1 size=${1%%+*} n
    import -window "$WID" "$work/shot.png"
    convert "$work/shot.png" -crop "$geometry" +repage "$work/part.png"
    local w=${size%x*} h=${size#*x}
    local enlarged="$((720 * ((w + 719) / 720)))x$((400 * ((h + 399) / 400)))"
    convert "$work/expected.png" -sample "$enlarged!" -interpolate bilinear -interpolative-resize "$size!" \
        "$work/sharp.png"
    n=$(compare -metric AE -fuzz "$FUZZ" "$work/sharp.png" "$work/part.png" null: 2>&1 | cut -d' ' -f1)
    ((n <= w * h / WRONG_SHARE)) || fail "$2: the picture at $geometry differs from the headless one in $n pixels"
}
black_outside() { # GEOMETRY WHAT: all black around the picture
    local brightest
    brightest=$(convert "$work/shot.png" -fill black -draw "rectangle $(rect_corners "$1")" \
        -format '%[fx:maxima]' info:)
    [[ $brightest == 0 ]] || fail "$2: not black around the picture"
}
rect_corners() { # WIDTHxHEIGHT+X+Y -> x0,y0 x1,y1
    local g=$1 w h x y
    w=${g%%x*}; g=${g#*x}; h=${g%%+*}; g=${g#*+}; x=${g%%+*}; y=${g#*+}
    echo "$x,$y $((x + w - 1)),$((y + h - 1))"
}

open_window() { # OPTION...: the window, focused
    "$dusk" --window --verbose "$@" > /dev/null 2> "$work/err" &
    CHILD_PID=$!
    WID=$(timeout 10 xdotool search --sync --name "dusk tundra 1997" | head -1)
    [[ -n $WID ]] || fail "no window: $(cat "$work/err")"
    presenter_chosen "$work/err"
    xdotool windowfocus --sync "$WID"
    sleep 0.5
}
close_window() {
    kill "$CHILD_PID"
    wait "$CHILD_PID" 2>/dev/null
    CHILD_PID=
}

# check_screen WINDOW_SIZE FULL_PICTURE: the window at its default size, then
# fullscreen, then back, then resized to 1000x500.
check_screen() {
    local window=$1 full=$2
    open_window
    for key in End Down Down Down Return; do
        xdotool keydown "$key"
        sleep 0.1
        xdotool keyup "$key"
        sleep 0.3
    done
    [[ $(size_of) == "$window" ]] || fail "the window opens at $(size_of), not $window"
    picture_is "$window+0+0" "the window at $window"

    # Down held, then Up held back to the top: every step moved, the same picture.
    xdotool keydown Down
    sleep 1
    xdotool keyup Down keydown Up
    sleep 2
    xdotool keyup Up
    sleep 0.3
    picture_is "$window+0+0" "the window scrolled down and back up"

    xdotool key F11
    wait_for 5 bash -c "[[ \$(xwininfo -id $WID | awk '/Width:/ {print \$2}') != ${window%x*} ]]"
    sleep 0.3
    [[ $(size_of) == "$SCREEN" ]] || fail "fullscreen is $(size_of), not the screen's $SCREEN"
    picture_is "$full" "fullscreen"
    black_outside "$full" "fullscreen"

    xdotool key F11
    wait_for 5 bash -c "[[ \$(xwininfo -id $WID | awk '/Width:/ {print \$2}') == ${window%x*} ]]"
    sleep 0.3
    [[ $(size_of) == "$window" ]] || fail "after fullscreen the window is $(size_of), not $window"
    picture_is "$window+0+0" "the window back from fullscreen"

    xdotool windowsize --sync "$WID" 1000 500
    sleep 0.3
    picture_is "666x500+167+0" "the window resized to 1000x500"
    black_outside "666x500+167+0" "the window resized to 1000x500"
    close_window
}

# held_scale SCALE WINDOW_SIZE: a scale too large for the screen opens the
# window at WINDOW_SIZE, on the screen, with one line saying so.
held_scale() {
    open_window --scale "$1"
    [[ $(size_of) == "$2" ]] || fail "--scale $1 opens the window at $(size_of), not $2"
    local corner
    corner=$(xwininfo -id "$WID" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x "," y}')
    [[ $corner =~ ^[0-9]+,[0-9]+$ ]] || fail "--scale $1 opens the window off the screen, at $corner"
    [[ $(grep -c -- "--scale" "$work/err") == 1 ]] && grep -q -- "--scale $1 does not fit the desktop's $SCREEN" "$work/err" ||
        fail "--scale $1: not one line saying it was held: $(cat "$work/err")"
    close_window
}

SCREEN=1366x768
check_screen 921x691 1024x768+171+0
held_scale 8 1024x768
kill "$XVFB_PID"
start_xvfb 1920x1080
SCREEN=1920x1080
check_screen 1066x800 1440x1080+240+0
echo "PASS"
