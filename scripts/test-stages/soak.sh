#!/usr/bin/env bash
# Soaks the viewer on the headless runner under ASan and UBSan (the sanitize
# build): SOAK_FRAMES (10^6) frames of random keys and floods
# (tests/emu/soak_keys.py), for each of SOAK_SEEDS (1 2), with the trace and
# the access log written. Each run must end with the program's own exit
# status 18 near the last frame, and say nothing on standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
headless=$root/build/sanitize/host/headless/dusk-headless
frames=${SOAK_FRAMES:-1000000}
[[ -x $headless ]] || { echo "no sanitize build: cmake --preset sanitize && cmake --build --preset sanitize"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

status=0
for seed in ${SOAK_SEEDS:-1 2}; do
  python3 "$root/tests/emu/soak_keys.py" "$seed" "$frames" > "$work/keys.txt"
  code=0
  "$headless" "$work/keys.txt" --frames "$((frames + 1))" --trace "$work/trace.txt" --log "$work/log.txt" \
    --stdout "$work/out.bin" 2> "$work/err.txt" || code=$?
  shown=$(grep -c '^frame ' "$work/trace.txt" || true)
  echo "soak $seed: exit status $code after $shown frames"
  if [[ $code != 18 || -s $work/err.txt || $shown -lt $((frames - 100)) ]]; then
    head -40 "$work/err.txt"
    echo "soak $seed failed"
    status=1
  fi
  rm -f "$work"/*
done
exit $status
