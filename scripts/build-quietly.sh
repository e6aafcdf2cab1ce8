#!/usr/bin/env bash
# Configures and builds targets of a preset for the run command, quietly:
# nothing when there is nothing to rebuild, one progress line while building
# (rewritten in place on a terminal), the whole log when the build fails.
# Everything goes to standard error: standard output is the program's.
# usage: scripts/build-quietly.sh PRESET TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT

progress() { # reads the build's output, keeps it in the log, shows one line
    local line shown=0
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking|Generating) ]] || continue
        if [[ -t 2 ]]; then
            printf '\rbuilding %s: %3d%%' "$*" "${BASH_REMATCH[1]}" >&2
        elif ((!shown)); then
            printf 'building %s' "$*" >&2
        fi
        shown=1
    done
    if ((shown)); then echo >&2; fi
}

if ! cmake --preset "$preset" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
: >"$log"
if ! cmake --build --preset "$preset" -j "$(nproc)" --target "$@" 2>&1 | progress "$@"; then
    cat "$log" >&2
    exit 1
fi
