#!/usr/bin/env bash
# Configures and builds a preset for the run command, quietly, all of it or
# the targets named:
# nothing when there is nothing to rebuild, one progress line while building
# (rewritten in place on a terminal), the whole log when the build fails.
# Everything goes to standard error: standard output is the program's.
# CMAKE_BUILD_PARALLEL_LEVEL sets the jobs (default: one a core).
# usage: scripts/build-quietly.sh PRESET [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
shown=0

say() { # what is happening now: rewritten on a terminal, said once elsewhere
    if [[ -t 2 ]]; then
        printf '\rbuilding %s: %s\033[K' "$targets" "$1" >&2
    elif ((!shown)); then
        printf 'building %s\n' "$targets" >&2
    fi
    shown=1
}
done_saying() { if ((shown)) && [[ -t 2 ]]; then echo >&2; fi; }

progress() { # reads the build's output into the log, shows its percentage
    local line
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking|Generating) ]] && say "${BASH_REMATCH[1]}%"
    done
    done_saying
}

failed() {
    done_saying
    cat "$log" >&2
    exit 1
}

targets=${*:-build/$preset}
[[ -f build/$preset/CMakeCache.txt ]] || say "configuring"
cmake --preset "$preset" >"$log" 2>&1 || failed
: >"$log"
chosen=()
(($#)) && chosen=(--target "$@")
cmake --build --preset "$preset" "${chosen[@]}" 2>&1 | progress || failed
