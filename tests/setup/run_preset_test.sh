#!/usr/bin/env bash
# The run command's preset configures with none of the test command's
# packages: GoogleTest, Google Benchmark and Python hidden from CMake.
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
echo "PASS"
