#!/usr/bin/env bash
# The run command's preset configures with none of the test command's
# packages: GoogleTest, Google Benchmark and Python hidden from CMake. An
# install from a build that holds only the viewer (the others not built yet)
# stops before it copies anything, naming what is missing.
# usage: run_preset_test.sh SOURCE_DIR
set -uo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../host/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$1"
out=$(cmake --preset run -B "$work" --no-warn-unused-cli \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON 2>&1) || fail "the run preset needs a test package: $out"
grep -q '^DUSK_TESTS:BOOL=OFF' "$work/CMakeCache.txt" || fail "the run preset builds the tests"

# A stand-in for the viewer alone, as a build of that one target leaves it.
mkdir -p "$work/host/run"
printf '#!/bin/sh\n' > "$work/host/run/dusk"
chmod +x "$work/host/run/dusk"
out=$(cmake --install "$work" --prefix "$work/prefix" 2>&1) && fail "an install with programs missing succeeds"
[[ -z $(find "$work/prefix" -type f 2>/dev/null) ]] ||
    fail "an install with programs missing copied $(find "$work/prefix" -type f | head -3)"
[[ $out == *dusk-headless* && $out == *screen-tool* ]] || fail "the failed install does not name what is missing: $out"
echo "PASS"
