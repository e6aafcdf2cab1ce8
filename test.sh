#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, runs the suite plainly and
# under ASan and UBSan, then the stages of scripts/test-stages/ (fuzzing, a soak).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --all
jobs=$(nproc)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
# The web build, and its tests in headless chromium (label web).
npm ci --prefix tests/web --no-audit --no-fund
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
ctest --preset web
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs" -LE slow
for stage in scripts/test-stages/*.sh; do
  [[ -e "$stage" ]] || continue
  echo "== ${stage##*/}"
  bash "$stage"
done
