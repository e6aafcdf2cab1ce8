#!/usr/bin/env bash
# Every command of the README and docs/ runs as written after ./run.sh: each
# code line whose first word is a program is in docs_commands.txt, each
# command there is in its file as written, and those it gives a status for
# run in a fresh copy of the checkout, after ./run.sh has built it (with
# nothing to install: apt-get and sudo are stand-ins that refuse), from the
# copy's top, in the order of their files, with that status.
# usage: docs_commands_test.sh SOURCE_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../host/lib.sh"
src=$1 list=$here/docs_commands.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
COMMAND_TIMEOUT=300
failures=0
problem() { echo "FAIL: $*"; failures=$((failures + 1)); }

declare -A how=()
files=()
while IFS= read -r line; do
    [[ $line == \#* || -z $line ]] && continue
    file=${line%% | *} rest=${line#* | }
    what=${rest%% | *} command=${rest#* | }
    how["$file|$command"]=$what
    files+=("$file|$command")
    grep -qF -- "$command" "$src/$file" || problem "$file does not have: $command"
done <"$list"

# Code lines (indented four spaces) whose first word is a path or a program.
cd "$src"
for file in README.md docs/*.md; do
    while IFS= read -r line; do
        command=${line#    } first=${command%% *}
        [[ $first == */* ]] || type -P "$first" >/dev/null || continue
        [[ -n ${how["$file|$command"]:-} ]] || problem "$file: a command the list does not have: $command"
    done < <(grep -E '^    [^ ]' "$file")
done

# A fresh copy of the checkout, built by ./run.sh (its terminal refused: no tty).
copy=$work/copy bin=$work/bin
mkdir -p "$copy" "$bin" "$work/home"
git rev-parse --git-dir >/dev/null 2>&1 || skip "not a git checkout, so no fresh copy of it to make"
git ls-files -z --cached --others --exclude-standard | tar --null --ignore-failed-read -T - -cf - 2>/dev/null |
    tar -xf - -C "$copy"
for tool in apt-get sudo; do
    printf '#!/bin/sh\necho "a package is missing: $*" >&2\nexit 1\n' >"$bin/$tool"
    chmod +x "$bin/$tool"
done
cd "$copy"
export HOME=$work/home PATH=$bin:$PATH CMAKE_BUILD_PARALLEL_LEVEL=8
setsid ./run.sh --terminal </dev/null >/dev/null 2>"$work/run.log"
status=$?
[[ $status == 1 ]] && grep -q "no terminal" "$work/run.log" || fail "./run.sh: status $status: $(cat "$work/run.log")"

for entry in "${files[@]}"; do
    what=${how[$entry]} command=${entry#*|}
    [[ $what =~ ^[0-9]+$ ]] || continue
    timeout "$COMMAND_TIMEOUT" bash -c "$command" </dev/null >"$work/out" 2>&1
    status=$?
    [[ $status == "$what" ]] || problem "${entry%%|*}: status $status, not $what: $command
$(tail -5 "$work/out")"
done
((failures == 0)) || exit 1
echo "PASS"
