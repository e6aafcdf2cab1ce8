#!/usr/bin/env bash
# Measures the front ends as a user meets them (figures in docs/figures.md), with the
# real program in DOSBox 0.74 at its default cycles as the anchor of the same run:
# - CPU of each process from the kernel's accounting (/proc/PID/stat, every
#   thread), the median of ROUNDS samples of SAMPLE_SECONDS, on the menu, on a
#   still page and while the tutorial scrolls (Down and Up held in turn): the
#   window under Xvfb and DOSBox with keys through the X server (XTest), the
#   terminal under tmux; the X server's own share beside;
# - peak memory (VmHWM) of the window, of the terminal and of DOSBox;
# - key to the first changed pixel, read back from the X server (key_latency);
# - the frames of the real clock and of the window (frontend_bench).
# It is a benchmark, not a test: a goal not met is reported, not failed.
# usage: bench/host/run-benchmarks.sh [--quick] [BUILD_DIR]   (default: build/default)
#   --quick: one round of 10 s samples, 30 presses, 10 s frame counts
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
ROUNDS=3 SAMPLE_SECONDS=20 PRESSES=100 FRAME_SECONDS=60
if [[ ${1:-} == --quick ]]; then
    ROUNDS=1 SAMPLE_SECONDS=10 PRESSES=30 FRAME_SECONDS=10
    shift
fi
build=${1:-$root/build/default}
dusk=$build/host/run/dusk exe=$build/DUSKVIEW.EXE
bench=$build/bench/host/frontend_bench latency=$build/bench/host/key_latency
source "$root/tests/host/lib.sh"
for tool in Xvfb xdotool tmux dosbox; do command -v $tool >/dev/null || { echo "needs $tool" >&2; exit 1; }; done
for file in "$dusk" "$bench" "$latency" "$exe"; do
    [[ -e $file ]] || { echo "build the default preset first (no $file)" >&2; exit 1; }
done

# A held key acts every 8 frames (114 ms): a tap of 50 ms acts once.
HOLD=0.05 GAP=0.3
SETTLE=1              # seconds for a state to set in before it is measured
SCROLL_HOLD=3         # s: Down or Up held; 210 half-row steps stay inside the 150-row tutorial
TERMINAL_REPEAT=0.033 # s between keys: a terminal's autorepeat, each key one step
LOOK_GAP=0.3          # s between two looks at a state: 21 frames
TO_STILL_PAGE=(End Up Return)                  # entry 10, a page of 16 rows
TO_TUTORIAL=(End Down Down Down Return)        # entry 2, the page of 150 rows
STATES=(menu still scroll)
declare -A GOAL=([menu]=1 [still]=1 [scroll]=3)  # per cent of a core
declare -A TITLE=([menu]="the menu (the pulse changes DAC entry 60 every frame)" [still]="a still page (entry 10)"
                  [scroll]="the tutorial scrolling (Down and Up held in turn)")
MEMORY_GOAL_KB=$((30 * 1024)) LATENCY_GOAL_MS=10
ticks=$(getconf CLK_TCK)
socket="dusk-bench-$$"
declare -A CPU XCPU PEAK
SUBJECT_PID= SCROLLER_PID= WRONG=

cleanup() {
    [[ -n $SCROLLER_PID ]] && kill "$SCROLLER_PID" 2>/dev/null
    [[ -n $SUBJECT_PID ]] && kill "$SUBJECT_PID" 2>/dev/null
    tmux -L "$socket" kill-server 2>/dev/null || true
    [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$work"
}
work=$(mktemp -d)
trap cleanup EXIT

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# sample KEY: CPU of the subject and of the X server over SAMPLE_SECONDS,
# added to the samples of KEY.
sample() {
    local own x own_after x_after
    own=$(cpu_ticks "$SUBJECT_PID") x=$(cpu_ticks "$XVFB_PID")
    sleep "$SAMPLE_SECONDS"
    own_after=$(cpu_ticks "$SUBJECT_PID") x_after=$(cpu_ticks "$XVFB_PID")
    CPU[$1]+=" $(per_cent $((own_after - own)))"
    XCPU[$1]+=" $(per_cent $((x_after - x)))"
}
per_cent() { awk -v d="$1" -v t="$ticks" -v s="$SAMPLE_SECONDS" 'BEGIN {printf "%.2f", 100 * d / (t * s)}'; }
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$SUBJECT_PID/status"; }
keep_peak() { local kb; kb=$(peak_kb); ((kb > ${PEAK[$1]:-0})) && PEAK[$1]=$kb || true; }

# Keys through the X server into the focused window.
x_tap() {
    local key
    for key in "$@"; do xdotool keydown "$key"; sleep $HOLD; xdotool keyup "$key"; sleep $GAP; done
}
x_scroll() { # CYCLES
    local i key
    for ((i = 0; i < $1; i++)); do
        for key in Down Up; do xdotool keydown $key; sleep $SCROLL_HOLD; xdotool keyup $key; done
    done
}
term_tap() {
    local key
    for key in "$@"; do
        [[ $key == Return ]] && key=Enter
        tmux -L "$socket" send-keys -t bench "$key"
        sleep $GAP
    done
}
term_scroll() { # CYCLES
    local steps c i key
    steps=$(awk -v h=$SCROLL_HOLD -v r=$TERMINAL_REPEAT 'BEGIN {print int(h / r)}')
    for ((c = 0; c < $1; c++)); do
        for key in Down Up; do
            for ((i = 0; i < steps; i++)); do tmux -L "$socket" send-keys -t bench $key; sleep $TERMINAL_REPEAT; done
        done
    done
}

# What the subject shows, as a checksum: the window from the X server, the
# terminal from tmux.
x_look() { import -window "$WINDOW" rgb:- 2>/dev/null | md5sum; }
term_look() { tmux -L "$socket" capture-pane -p -e -t bench | md5sum; }

# check NAME STATE LOOK: whether the subject is in STATE, so that no lost key
# makes a figure measure another: the menu (its pulse) and the scrolling change
# between two looks; a still page and the tutorial before its keys (at-rest) do not.
check() {
    local first second
    first=$($3)
    sleep $LOOK_GAP
    second=$($3)
    if [[ $2 == still || $2 == at-rest ]]; then [[ $first == "$second" ]]; else [[ $first != "$second" ]]; fi ||
        WRONG+=" $1-$2-round-$round"
}

# measure_states NAME TAP SCROLL LOOK: the three states of the subject now on its menu.
measure_states() {
    local name=$1 tap=$2 scroll=$3 look=$4 cycles
    sleep $SETTLE
    check "$name" menu "$look"
    sample "$name menu"
    $tap "${TO_STILL_PAGE[@]}"
    sleep $SETTLE
    check "$name" still "$look"
    sample "$name still"
    $tap Return "${TO_TUTORIAL[@]}"
    sleep $SETTLE
    check "$name" at-rest "$look"
    cycles=$(((SAMPLE_SECONDS + 2 + 2 * SCROLL_HOLD - 1) / (2 * SCROLL_HOLD)))  # outlasts the check and the sample
    $scroll $cycles &
    SCROLLER_PID=$!
    sleep 0.5
    check "$name" scroll "$look"
    sample "$name scroll"
    wait $SCROLLER_PID
    SCROLLER_PID=
    keep_peak "$name"
}

# The window at its default size.
window_start() {
    "$dusk" --window >/dev/null 2>&1 &
    SUBJECT_PID=$!
    WINDOW=$(timeout 10 xdotool search --sync --name "dusk tundra 1997" | head -1)
    xdotool windowfocus --sync "$WINDOW"
    sleep 1  # its first frames come late
}

# DOSBox at its own defaults but for the VGA machine type that the program
# needs: default cycles, its surface output at 720x400, unscaled, the cheapest
# it draws (pc/dos/run-dosbox.sh's larger OpenGL window would cost more under
# Xvfb's software GL and flatter the ratio). The program runs from drive C:.
dosbox_start() {
    local dir=$work/dosbox
    rm -rf "$dir"
    mkdir -p "$dir/c"
    cp "$exe" "$dir/c/DUSKVIEW.EXE"
    cat >"$dir/dosbox.conf" <<CONF
[dosbox]
machine=vgaonly
[autoexec]
mount c "$dir/c"
c:
DUSKVIEW.EXE
CONF
    (cd "$dir" && HOME=$dir SDL_AUDIODRIVER=dummy exec dosbox -conf dosbox.conf -noconsole >/dev/null 2>&1) &
    SUBJECT_PID=$!
    WINDOW=$(timeout 20 xdotool search --sync --class dosbox | tail -1)
    xdotool windowfocus --sync "$WINDOW"
    sleep 3  # DOSBox boots and starts the program
}

terminal_start() {
    tmux -L "$socket" -f /dev/null new-session -d -s bench -x 80 -y 25 "exec $dusk --terminal"
    sleep 2
    SUBJECT_PID=$(tmux -L "$socket" display -p -t bench '#{pane_pid}')
}

stop() {
    kill "$SUBJECT_PID" 2>/dev/null || true
    wait "$SUBJECT_PID" 2>/dev/null || true
    SUBJECT_PID=
    tmux -L "$socket" kill-server 2>/dev/null || true
}

# latency_of NAME: key to changed pixel on the subject's tutorial, now open.
latency_of() {
    "$latency" "$WINDOW" "$PRESSES" Down Up >"$work/latency-$1" || echo "failed" >"$work/latency-$1"
}

met() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g ? "met" : "NOT met")}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }

start_xvfb  # on a free display, ready once it has said which
echo "Xvfb at $(xdpyinfo | awk '/dimensions:/ {print $2}'); $ROUNDS rounds of ${SAMPLE_SECONDS} s samples"

for ((round = 1; round <= ROUNDS; round++)); do
    echo "round $round of $ROUNDS: window, DOSBox, terminal"
    window_start
    WINDOW_SIZE=$(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry:/ {print $2}')
    measure_states window x_tap x_scroll x_look
    stop
    dosbox_start
    measure_states dosbox x_tap x_scroll x_look
    stop
    terminal_start
    measure_states terminal term_tap term_scroll term_look
    stop
done

echo "key to the first changed pixel: $PRESSES presses of Down and Up in turn on the tutorial, window and DOSBox"
window_start
x_tap "${TO_TUTORIAL[@]}"
sleep $SETTLE
latency_of window
stop
dosbox_start
x_tap "${TO_TUTORIAL[@]}"
sleep $SETTLE
latency_of dosbox
stop

echo "frames over $FRAME_SECONDS s: the real clock alone, then through the window"
clock_line=$("$bench" clock "$FRAME_SECONDS")
window_line=$("$bench" window "$FRAME_SECONDS") || true  # its line says what did not match

echo
echo "The window at ${WINDOW_SIZE}; CPU in per cent of one core, the median of $ROUNDS samples of ${SAMPLE_SECONDS} s (samples in brackets)"
for state in "${STATES[@]}"; do
    w=$(median "${CPU[window $state]}") d=$(median "${CPU[dosbox $state]}") t=$(median "${CPU[terminal $state]}")
    wx=$(median "${XCPU[window $state]}") dx=$(median "${XCPU[dosbox $state]}")
    echo "CPU, ${TITLE[$state]}:"
    echo "  window   $w% [${CPU[window $state]# }] (X server $wx%); DOSBox $d% [${CPU[dosbox $state]# }] (X server $dx%)"
    echo "  window / DOSBox $(ratio "$w" "$d"); goal at most ${GOAL[$state]}%: $(met "$w" "${GOAL[$state]}")"
    echo "  terminal $t% [${CPU[terminal $state]# }]; $(ratio "$t" "$d") of DOSBox; goal at most ${GOAL[$state]}%: $(met "$t" "${GOAL[$state]}")"
done
for name in window terminal dosbox; do
    kb=${PEAK[$name]}
    line="peak memory (VmHWM, the largest of $ROUNDS runs), $name: $(awk -v k="$kb" 'BEGIN {printf "%.1f MB", k / 1024}')"
    [[ $name == dosbox ]] || line+="; goal at most 30 MB: $(met "$kb" "$MEMORY_GOAL_KB")"
    echo "$line"
done
for name in window dosbox; do
    seed=
    read -r _ min _ median _ p90 _ max _ read_ms _ missed _ seed <"$work/latency-$name"
    [[ -n ${seed:-} ]] || { echo "key to the first changed pixel, $name: could not be measured"; continue; }
    line="key to the first changed pixel, $name: min $min ms, median $median ms, p90 $p90 ms, max $max ms"
    line+=" (window read every $read_ms ms; $missed presses showed nothing; seed $seed)"
    [[ $name == dosbox ]] || line+="; goal median at most $LATENCY_GOAL_MS ms: $(met "$median" "$LATENCY_GOAL_MS")"
    echo "$line"
done
echo "$clock_line; goal 70.086 a second within 0.1%"
echo "$window_line; goal 70.086 a second within 0.1%, every frame shown exactly when it changed"
[[ -z $WRONG ]] || echo "WARNING: these samples were not taken in the state they are named for:$WRONG"
