#!/usr/bin/env bash
# The run command and the program refuse bad options with status 2 and a
# message, before building anything; --help and -h answer with status 0,
# --version with the project's version; with no display that opens, the
# program goes to the terminal.
# usage: run_options.sh RUN_SH DUSK VERSION
set -uo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib.sh"
run_sh=$1 dusk=$2 version=$3
refused() { # what, command...: status 2 and a message naming the option
    local out status
    out=$("${@:2}" 2>&1 >/dev/null)
    status=$?
    [[ $status == 2 ]] || fail "$1: status $status, not 2"
    [[ $out == *"$1"* ]] || fail "$1: the message does not name it: $out"
}
refused --bogus "$run_sh" --bogus
refused --scale "$run_sh" --scale 0
refused --scale "$run_sh" --scale
refused "choose one" "$run_sh" --window --terminal
refused --dos "$run_sh" --dos --square-pixels
refused --port "$run_sh" --web --port 0
refused --port "$run_sh" --web --port 65536
refused --port "$run_sh" --port 8000
refused --web "$run_sh" --web --scale 2
refused "choose one" "$run_sh" --web --dos
refused --bogus "$dusk" --bogus
refused --scale "$dusk" --window --scale x
"$run_sh" --help | grep -q -- "--dos" || fail "run.sh --help does not list --dos"
"$dusk" --help | grep -q "Ctrl-F9" || fail "dusk --help does not name the power-off key"
"$dusk" -h | grep -q "^usage: dusk" || fail "dusk -h gives no usage"
[[ $("$dusk" --version) == "dusk $version" ]] || fail "dusk --version: $("$dusk" --version)"
# No display to open and no terminal: the terminal is tried, and says why not.
out=$(DISPLAY=:no-such-display WAYLAND_DISPLAY= setsid "$dusk" </dev/null 2>&1)
status=$?
[[ $status == 1 && $out == *"no terminal"* ]] || fail "no display, no terminal: status $status, '$out'"
echo "PASS"
