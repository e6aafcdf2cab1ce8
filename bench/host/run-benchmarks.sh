#!/usr/bin/env bash
# Measures the front ends (figures in docs/figures.md): CPU on the menu and on a still
# page over 10 s, in the window under Xvfb and in the terminal under tmux; the
# frame count over 60 s; key-to-frame latency.
# usage: bench/host/run-benchmarks.sh [BUILD_DIR]   (default: build/default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/default}
dusk=$build/host/run/dusk bench=$build/bench/host/frontend_bench
source "$root/tests/host/lib.sh"
for tool in Xvfb xdotool tmux; do command -v $tool >/dev/null || { echo "needs $tool" >&2; exit 1; }; done
[[ -x $dusk && -x $bench ]] || { echo "build the default preset first ($dusk, $bench)" >&2; exit 1; }
MEASURE_SECONDS=10
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
socket="dusk-bench-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cpu_of() { # PID: per cent of one core over MEASURE_SECONDS
    local before after
    before=$(awk '{print $14 + $15}' "/proc/$1/stat")
    sleep "$MEASURE_SECONDS"
    after=$(awk '{print $14 + $15}' "/proc/$1/stat")
    awk -v d=$((after - before)) -v t="$ticks" -v s="$MEASURE_SECONDS" 'BEGIN {printf "%.1f", 100 * d / (t * s)}'
}

start_xvfb  # on a free display, ready once it has said which

# The window at its default size (4:3): the menu, then page 10 (16 rows, still).
"$dusk" --window >/dev/null 2>&1 &
pid=$!
wid=$(timeout 10 xdotool search --sync --name "dusk tundra 1997" | head -1)
xdotool windowfocus --sync "$wid"
sleep 2
echo "window, menu:       $(cpu_of $pid)% of one core"
for key in End Up Return; do xdotool keydown $key; sleep 0.1; xdotool keyup $key; sleep 0.3; done
sleep 1
echo "window, still page: $(cpu_of $pid)% of one core"
kill $pid

tmux -L "$socket" -f /dev/null new-session -d -s bench -x 80 -y 25 "exec $dusk --terminal"
sleep 3
pid=$(tmux -L "$socket" display -p -t bench '#{pane_pid}')
echo "terminal, menu:       $(cpu_of $pid)% of one core"
for key in End Up Enter; do tmux -L "$socket" send-keys -t bench $key; sleep 0.3; done
sleep 1
echo "terminal, still page: $(cpu_of $pid)% of one core"
tmux -L "$socket" kill-server

"$bench" clock 60
"$bench" window 60
"$bench" latency 40
