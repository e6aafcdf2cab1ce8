#!/usr/bin/env bash
# The content tools from the command line: faults reported as file:line:column
# with no output written, round trips through BIN and ANS files, refused files,
# the PNG pictures, and the SAUCE records of the shipped screens' exports.
# usage: tools_cli_test.sh CONTENT_COMPILER SCREEN_TOOL FIXTURES CONTENT_DIR
set -uo pipefail
compiler=$1 tool=$2 fixtures=$3 content=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Faults: all of them, in file order, and nothing written, not even over an old output.
echo old > "$work/screens.cpp"
"$compiler" --cpp "$work/screens.cpp" --bin-dir "$work/bin" "$fixtures/faulty.screen" 2> "$work/faults.txt"
status=$?
[[ $status -eq 1 ]] || fail "content-compiler exit status $status on a faulty source"
expected="$fixtures/faulty.screen:2:1: \"faulty\" is not an image of the pack
$fixtures/faulty.screen:4:10: attribute 9F has bit 7 (blink) set
$fixtures/faulty.screen:6:4: unknown colour key 'q'
$fixtures/faulty.screen:7:1: the line has 5 cells, a row has 80"
diff <(echo "$expected") "$work/faults.txt" || fail "faults differ"
[[ $(cat "$work/screens.cpp") == old ]] || fail "a faulty build replaced the C++ output"
[[ ! -e "$work/bin" ]] || fail "a faulty build wrote BIN files"
# The shipped menu with entry 4's first cell, stored in 03, changed to a blank in 07.
mkdir "$work/menu"
line=$(grep -n '^|' "$content/menu.screen" | sed -n '2s/:.*//p')  # row 0's colour line
awk -v line="$line" 'NR == line { $0 = substr($0, 1, 41) "g" substr($0, 43) } { print }' "$content/menu.screen" \
  > "$work/menu/menu.screen"
"$compiler" "$work/menu/menu.screen" 2> "$work/label.txt" && fail "a label end in the wrong attribute passes"
grep -qx "$work/menu/menu.screen:$line:42: entry 4's label: its first cell must be in attribute 03, as the page table gives" \
  "$work/label.txt" || fail "a label end in the wrong attribute is not reported at its place: $(cat "$work/label.txt")"
"$compiler" "$fixtures/small.screen" 2> "$work/outside.txt" && fail "a screen outside the pack passes"
grep -q 'small.screen:4:1: "small" is not an image of the pack' "$work/outside.txt" \
  || fail "a screen outside the pack is not reported"
"$compiler" --cpp "$work/part.cpp" "$content/editorial.screen" 2> "$work/missing.txt" \
  && fail "outputs written from one source of thirteen"
grep -q 'no source for the image "menu"' "$work/missing.txt" || fail "a missing image is not named"
[[ ! -e "$work/part.cpp" ]] || fail "a C++ output from one source of thirteen"

# Every shipped screen's exports name the work in their SAUCE record: ID, title,
# author, group and a 1997 date (the text fields, 90 bytes from the record's start).
for screen in "$content"/*.screen; do
  for kind in bin ans; do
    "$tool" export-$kind "$screen" "$work/shipped.$kind" || fail "export-$kind of $screen"
    record=$(tail -c 128 "$work/shipped.$kind" | head -c 90)
    [[ ${record:0:7} == SAUCE00 ]] || fail "$screen: the $kind export has no SAUCE record"
    [[ ${record:7:35} =~ [^\ ] ]] || fail "$screen: the $kind export has no title"
    [[ ${record:42:20} =~ [^\ ] ]] || fail "$screen: the $kind export has no author"
    [[ ${record:62:20} == "dusk tundra         " ]] || fail "$screen: the $kind export's group is '${record:62:20}'"
    [[ ${record:82:8} =~ ^1997(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])$ ]] \
      || fail "$screen: the $kind export's date is '${record:82:8}'"
  done
done

# Round trips from the command line: the second export equals the first.
sauce=(--group "dusk tundra" --date 19970301)
"$tool" export-bin "$fixtures/small.screen" "$work/a.bin" "${sauce[@]}" || fail "export-bin"
"$tool" import-bin "$work/a.bin" "$work/a.screen" || fail "import-bin"
"$tool" export-bin "$work/a.screen" "$work/b.bin" || fail "export-bin of the import"
cmp -s "$work/a.bin" "$work/b.bin" || fail "BIN round trip differs"
grep -q '^# sauce title: Small Frost$' "$work/a.screen" || fail "the SAUCE title is not kept as a comment"
"$tool" export-ans "$fixtures/small.screen" "$work/a.ans" "${sauce[@]}" || fail "export-ans"
"$tool" import-ans "$work/a.ans" "$work/c.screen" || fail "import-ans"
"$tool" export-ans "$work/c.screen" "$work/b.ans" || fail "export-ans of the import"
cmp -s "$work/a.ans" "$work/b.ans" || fail "ANS round trip differs"
"$tool" export-bin "$work/c.screen" "$work/c.bin" "${sauce[@]}" --title "Small Frost"
cmp -s "$work/a.bin" "$work/c.bin" || fail "the ANS round trip changed the image"

# Refused files: a clear error, a non-zero status and no output file.
refuse() {
  local what=$1 command=$2 input=$3
  "$tool" "$command" "$input" "$work/out.screen" 2> "$work/error.txt"
  local status=$?
  [[ $status -ne 0 ]] || fail "$what: exit status 0"
  [[ -s "$work/error.txt" ]] || fail "$what: no message"
  [[ ! -e "$work/out.screen" ]] || fail "$what: an output file was written"
  rm -f "$work/out.screen"
}
head -c 300 "$work/a.bin" > "$work/cut.bin"
refuse "a cut-short BIN" import-bin "$work/cut.bin"
printf 'frost\033[?7h' > "$work/private.ans"
refuse "an unknown escape" import-ans "$work/private.ans"
printf 'frost\033[1;3' > "$work/cut.ans"
refuse "a cut-short escape" import-ans "$work/cut.ans"
refuse "a missing file" import-ans "$work/missing.ans"
"$tool" export-bin "$fixtures/faulty.screen" "$work/out.bin" 2> /dev/null && fail "export of a faulty source"
[[ ! -e "$work/out.bin" ]] || fail "export of a faulty source wrote a file"
"$tool" frobnicate 2> /dev/null
[[ $? -eq 2 ]] || fail "an unknown command is not a usage error"
for width in 80x x80 ""; do
  "$tool" import-bin "$work/a.bin" "$work/out.screen" --width "$width" 2> /dev/null
  [[ $? -eq 2 ]] || fail "--width '$width' is not a usage error"
  [[ ! -e "$work/out.screen" ]] || fail "--width '$width' wrote a file"
done

# Pictures: 720 pixels wide, 16 lines a row.
"$tool" export-png "$fixtures/small.screen" "$work/small.png" || fail "export-png"
header=$(od -An -tx1 -N24 "$work/small.png" | tr -d ' \n')
[[ $header == 89504e470d0a1a0a0000000d49484452000002d000000030 ]] || fail "PNG header $header"
"$tool" render-all "$fixtures" "$work/pictures" > /dev/null 2>&1
[[ -s "$work/pictures/small.png" ]] || fail "render-all drew no small.png"
[[ ! -e "$work/pictures/faulty.png" ]] || fail "render-all drew a faulty source"

[[ $failures -eq 0 ]] && echo "all passed"
exit $((failures > 0))
