#!/usr/bin/env bash
# Fuzzes the screen source parser, the ANS and BIN importers, each reader of
# the art library, a pack's description and the pack archive reader with libFuzzer
# (clang, ASan and UBSan), FUZZ_SECONDS (30)
# each, in build/fuzz. Exits
# non-zero when a fuzzer finds a crash; its input is kept in build/fuzz/crashes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fuzz=$root/tests/content/fuzz
build=$root/build/fuzz
seconds=${FUZZ_SECONDS:-30}

cmake -S "$fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 8 >/dev/null

# Seeds: the shipped screens and the tests' fixtures, and small scene files.
seeds=$build/seeds
mkdir -p "$seeds/screen" "$seeds/ans" "$seeds/bin" "$build/crashes"
cp "$root"/content/*.screen "$root"/tests/content/fixtures/*.screen "$seeds/screen/" 2>/dev/null || true
printf '\033[0;1;34;40mdusk\033[5Ctundra\r\n\033[2;10H\033[33m\xdb\xdb\xb0\033[0m' > "$seeds/ans/colours.ans"
printf '\033[2J\033[s\033[10B\033[3Cice\033[u\033[7;36mfrost\033[27m\n\x1a' > "$seeds/ans/moves.ans"
printf 'frost\x1aSAUCE00' > "$seeds/ans/cut-sauce.ans"  # a SAUCE record cut short after its id
head -c 160 /dev/zero | tr '\0' '\007' > "$seeds/bin/row.bin"
mkdir -p "$seeds/pack"
printf 'name Small Pack\nsign-off a pack of three\\n\nmenu menu.ans\nhighlight 0x0C 3\nlabel found short.ans\nlabel 31 11 9 long.ans fast\nlinks 1 1 1 2 2\nhome 1\nend 2\n' > "$seeds/pack/pack.txt"
# The art library's: the tests' picture in every format.
"$build/write-art-seeds" "$seeds/art"
# The archive reader's: one small pack in each format Debian's tools write.
mkdir -p "$seeds/archive" "$build/archive-pack/SUB"
printf '\033[1;31mdusk\033[0m' > "$build/archive-pack/A.ANS"
head -c 160 /dev/zero | tr '\0' '\333' > "$build/archive-pack/SUB/B.BIN"
(cd "$build/archive-pack" && rm -f "$seeds"/archive/* \
  && zip -q -r "$seeds/archive/pack.zip" . \
  && bsdtar --format 7zip -cf "$seeds/archive/pack.7z" . \
  && jlha a "$seeds/archive/pack.lzh" A.ANS SUB/B.BIN >/dev/null)

run() {
  local name=$1 dict=$2 seed=$3 max_len=$4
  mkdir -p "$build/corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  "$build/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" -dict="$fuzz/$dict" \
    -artifact_prefix="$build/crashes/$name-" -print_final_stats=1 \
    "$build/corpus/$name" "$seeds/$seed" 2>"$build/$name.log" \
    || { tail -40 "$build/$name.log"; echo "fuzz_$name found a crash"; return 1; }
  grep -E '^stat::number_of_executed_units' "$build/$name.log" || true
}

status=0
run screen_parser screen.dict screen 8192 || status=1
run ans_import ans.dict ans 8192 || status=1
run bin_import ans.dict bin 8192 || status=1
run pack_description pack.dict pack 8192 || status=1
for format in ansi binary xbin artworx icedraw pcboard tundra text; do
  run "art_$format" art.dict "art/$format" 65536 || status=1
done
run pack_archive archive.dict archive 65536 || status=1
exit $status
