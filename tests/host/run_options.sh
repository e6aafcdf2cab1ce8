#!/usr/bin/env bash
# The run command and the program refuse bad options with status 2 and a
# message, before building anything; --help and -h answer with status 0 (the
# run command's own options first, then the program's), --version with the
# project's version; with no display that opens, the
# program goes to the terminal, saying only its own line.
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
refused "--dos" "$run_sh" --dos picture.ans
refused --bogus "$dusk" --bogus
refused "choose one" "$dusk" --window --terminal
refused --scale "$dusk" --window --scale x
refused "--host" "$run_sh" --web --host "-x"
refused "--host" "$run_sh" --host 0.0.0.0
# run.sh --help: its own options, then every one of the program's.
help=$("$run_sh" --help) || fail "run.sh --help failed"
line_of() { grep -n -m1 -e "^  $1" <<<"$help" | cut -d: -f1; }
for option in --dos --web --port --host --version; do
    [[ -n $(line_of "$option") ]] || fail "run.sh --help does not list $option"
done
for option in $("$dusk" --help | grep -oE -- '^  --[a-z-]+' | grep -v -e --help -e --version); do
    [[ -n $(line_of "$option") ]] || fail "run.sh --help does not list the program's $option"
    (($(line_of "$option") > $(line_of --version))) || fail "run.sh --help lists the program's $option among its own"
done
[[ $("$run_sh" --version) == "dusk $version" ]] || fail "run.sh --version: $("$run_sh" --version)"
"$dusk" --help | grep -q "Ctrl-F9" || fail "dusk --help does not name the power-off key"
"$dusk" -h | grep -q "^usage: dusk" || fail "dusk -h gives no usage"
[[ $("$dusk" --version) == "dusk $version" ]] || fail "dusk --version: $("$dusk" --version)"
# No display to open and no terminal: the terminal is tried, and says why not;
# no display at all and --window: why not. One line of ours each, none of the
# display libraries' (Wayland's, of a missing XDG_RUNTIME_DIR).
no_display() { # WHAT EXPECTED_LINE ENV_AND_ARGS...
    local out status
    out=$(env -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "${@:3}" </dev/null 2>&1)
    status=$?
    [[ $status == 1 && $out == "$2"* && $(wc -l <<<"$out") == 1 ]] || fail "$1: status $status, said '$out'"
}
no_display "no display, no terminal" "dusk: no terminal" DISPLAY=:no-such-display WAYLAND_DISPLAY= setsid "$dusk"
no_display "--window, no display" "dusk: no window" -u DISPLAY -u WAYLAND_DISPLAY setsid "$dusk" --window
echo "PASS"
