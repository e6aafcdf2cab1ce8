#!/usr/bin/env bash
# The content tools from the command line: faults reported as file:line:column
# with no output written, all or nothing when a write fails, outputs that are
# not files, round trips through BIN and ANS files, refused files, the PNG
# pictures, the SAUCE records of the shipped screens' exports, show, --help
# and --version.
# usage: tools_cli_test.sh CONTENT_COMPILER SCREEN_TOOL FIXTURES CONTENT_DIR VERSION
set -uo pipefail
compiler=$1 tool=$2 fixtures=$3 content=$4 version=$5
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

# A write that fails changes no output: every one is written beside its place
# first, and all are moved into place only when each was written whole.
pack=$work/pack
"$compiler" --cpp "$pack/screens.cpp" --bin-dir "$pack/bin" "$content"/*.screen || fail "the pack does not compile"
for file in "$pack/screens.cpp" "$pack"/bin/*.bin; do echo old > "$file"; done
rm "$pack/bin/entry_5.bin" && mkdir "$pack/bin/entry_5.bin"
"$compiler" --cpp "$pack/screens.cpp" --bin-dir "$pack/bin" "$content"/*.screen 2> "$work/folder.txt"
[[ $? -eq 1 ]] || fail "a folder in an output's place is not a fault"
grep -q "entry_5.bin: is a folder" "$work/folder.txt" || fail "the folder in the way is not named: $(cat "$work/folder.txt")"
rmdir "$pack/bin/entry_5.bin"
# A full disk, as a file size limit: the bins fit, the C++ arrays do not.
(trap '' XFSZ; ulimit -f 100; "$compiler" --cpp "$pack/screens.cpp" --bin-dir "$pack/bin" "$content"/*.screen 2> "$work/full.txt")
[[ $? -eq 1 ]] || fail "a failed write is not a fault"
grep -q "screens.cpp.*cannot be written" "$work/full.txt" || fail "the failed write is not named: $(cat "$work/full.txt")"
for file in "$pack/screens.cpp" "$pack"/bin/*.bin; do
  [[ $(cat "$file") == old ]] || fail "$(basename "$file") was replaced by a build whose writes failed"
done
[[ $(ls "$pack/bin" | wc -l) -eq 12 ]] || fail "a failed build left files behind: $(ls "$pack/bin")"
(trap '' XFSZ; ulimit -f 100; "$compiler" --cpp "$pack/screens.cpp" --bin-dir "$pack/new" "$content"/*.screen 2> /dev/null)
[[ ! -e "$pack/new" ]] || fail "a failed build left the folder it made for its BIN files"

# Outputs that are not regular files are written in place; a symlink is kept
# and its target written; "-" is standard output; an export never overwrites its input.
"$tool" export-bin "$fixtures/small.screen" "$work/plain.bin" --date 19970301 || fail "export-bin"
mkfifo "$work/fifo"
timeout 10 cat "$work/fifo" > "$work/from-fifo" &  # a reader that cannot wait forever
"$tool" export-bin "$fixtures/small.screen" "$work/fifo" --date 19970301 || fail "export-bin into a FIFO"
wait
[[ -p $work/fifo ]] || fail "the FIFO was replaced"
cmp -s "$work/plain.bin" "$work/from-fifo" || fail "the FIFO's reader got other bytes"
echo old > "$work/target.bin"
ln -s target.bin "$work/link.bin"
ln -s new-target.bin "$work/dangling.bin"
for link in link dangling; do
  "$tool" export-bin "$fixtures/small.screen" "$work/$link.bin" --date 19970301 || fail "export-bin over the $link symlink"
  [[ -L $work/$link.bin ]] || fail "the $link symlink was replaced"
done
cmp -s "$work/plain.bin" "$work/target.bin" || fail "the symlink's target was not written"
cmp -s "$work/plain.bin" "$work/new-target.bin" || fail "the dangling symlink's target was not made"
"$tool" export-bin "$fixtures/small.screen" - --date 19970301 > "$work/stdout.bin" || fail "export-bin to -"
cmp -s "$work/plain.bin" "$work/stdout.bin" || fail "- is not standard output"
cp "$fixtures/small.screen" "$work/self.screen"
ln -s self.screen "$work/self-link.ans"
for out in self.screen self-link.ans; do
  "$tool" export-ans "$work/self.screen" "$work/$out" 2> "$work/self.txt" && fail "export-ans over its own input ($out)"
  grep -q "is the input" "$work/self.txt" || fail "an export over its input is not explained: $(cat "$work/self.txt")"
done
cmp -s "$fixtures/small.screen" "$work/self.screen" || fail "an export overwrote its own input"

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
refuse "a folder" import-bin "$work/pack"
grep -q "is a folder" "$work/error.txt" || fail "import-bin of a folder does not say so: $(cat "$work/error.txt")"
"$compiler" "$work/pack" 2> "$work/error.txt"
[[ $? -eq 1 ]] && grep -q "pack: is a folder" "$work/error.txt" || fail "content-compiler on a folder: $(cat "$work/error.txt")"
"$tool" export-bin "$fixtures/faulty.screen" "$work/out.bin" 2> /dev/null && fail "export of a faulty source"
[[ ! -e "$work/out.bin" ]] || fail "export of a faulty source wrote a file"
"$tool" frobnicate 2> /dev/null
[[ $? -eq 2 ]] || fail "an unknown command is not a usage error"
for width in 80x x80 ""; do
  "$tool" import-bin "$work/a.bin" "$work/out.screen" --width "$width" 2> /dev/null
  [[ $? -eq 2 ]] || fail "--width '$width' is not a usage error"
  [[ ! -e "$work/out.screen" ]] || fail "--width '$width' wrote a file"
done

# SAUCE dates: real ones only.
for date in abc 19971399 19970230 1997031; do
  "$tool" export-bin "$fixtures/small.screen" "$work/dated.bin" --date "$date" 2> /dev/null
  [[ $? -eq 2 ]] || fail "--date $date is not a usage error"
done
[[ ! -e "$work/dated.bin" ]] || fail "a refused date wrote a file"
"$tool" export-bin "$fixtures/small.screen" "$work/dated.bin" --date 20000229 || fail "--date 20000229 refused"
{ echo "# sauce date: 19971399"; cat "$fixtures/small.screen"; } > "$work/bad-date.screen"
"$tool" export-ans "$work/bad-date.screen" "$work/bad-date.ans" 2> /dev/null
[[ $? -eq 1 ]] || fail "a source's unreal SAUCE date is not refused"
[[ ! -e "$work/bad-date.ans" ]] || fail "a source's unreal SAUCE date wrote a file"

# Pictures: 720 pixels wide, 16 lines a row.
"$tool" export-png "$fixtures/small.screen" "$work/small.png" || fail "export-png"
header=$(od -An -tx1 -N24 "$work/small.png" | tr -d ' \n')
[[ $header == 89504e470d0a1a0a0000000d49484452000002d000000030 ]] || fail "PNG header $header"
"$tool" render-all "$fixtures" "$work/pictures" > /dev/null 2>&1
[[ -s "$work/pictures/small.png" ]] || fail "render-all drew no small.png"
[[ ! -e "$work/pictures/faulty.png" ]] || fail "render-all drew a faulty source"

# render: any art file, 9-dot cells unless SAUCE says 8; the faults a file
# holds said with their byte, the picture drawn all the same.
"$tool" render "$work/a.bin" "$work/render.png" || fail "render of a BIN"
header=$(od -An -tx1 -N24 "$work/render.png" | tr -d ' \n')
[[ $header == 89504e470d0a1a0a0000000d49484452000002d000000030 ]] || fail "render's PNG header $header"
printf 'frost\033[?7hice' > "$work/odd.ans"
"$tool" render "$work/odd.ans" "$work/odd.png" 2> "$work/error.txt" || fail "render of an ANS with an unknown escape"
grep -q "odd.ans: byte 5 (row 0, column 5): unsupported escape sequence" "$work/error.txt" || fail "render's fault: $(cat "$work/error.txt")"
"$tool" render "$work/a.bin" "$work/font.png" --font "Amiga Topaz" 2> /dev/null
[[ $? -eq 2 && ! -e "$work/font.png" ]] || fail "an unknown --font is not a usage error"
"$tool" render "$work/a.bin" "$work/a.bin" 2> /dev/null && fail "render over its own input"
: > "$work/empty.ans"
"$tool" render "$work/empty.ans" "$work/empty.png" 2> /dev/null
[[ $? -eq 1 && ! -e "$work/empty.png" ]] || fail "render of an empty file"

# show: UTF-8 lines of 80 columns, one a row, in 24-bit or 256 colours, with no SAUCE.
COLORTERM=truecolor "$tool" show "$fixtures/small.screen" > "$work/true.txt" || fail "show"
COLORTERM= "$tool" show "$fixtures/small.screen" > "$work/256.txt" || fail "show in 256 colours"
iconv -f UTF-8 -t UTF-8 "$work/true.txt" > /dev/null || fail "show wrote invalid UTF-8"
widths=$(sed 's/\x1b\[[0-9;]*m//g' "$work/true.txt" | LC_ALL=C.UTF-8 bash -c 'while IFS= read -r line; do echo ${#line}; done' | sort -u)
[[ $widths == 80 && $(wc -l < "$work/true.txt") -eq 3 ]] || fail "show's lines are not 3 of 80 columns: $widths"
grep -q $'\x1b\[38;2;' "$work/true.txt" || fail "show with COLORTERM=truecolor is not 24-bit"
grep -q $'\x1b\[38;5;' "$work/256.txt" && ! grep -q $'\x1b\[38;2;' "$work/256.txt" || fail "show without COLORTERM is not 256 colours"
grep -q "frost" "$work/true.txt" && ! grep -q SAUCE "$work/true.txt" || fail "show's text"
COLORTERM=truecolor "$tool" show "$work/a.ans" > "$work/ans.txt" || fail "show of an ANS"
cmp -s "$work/true.txt" "$work/ans.txt" || fail "show of the exported ANS differs from show of its source"

# --help and -h answer on standard output with status 0; --version gives the project's version.
for program in "$compiler" "$tool"; do
  name=$(basename "$program")
  for option in --help -h; do
    out=$("$program" $option) || fail "$name $option: status $?"
    [[ $out == usage:* ]] || fail "$name $option prints no usage"
  done
  [[ $("$program" --version) == "$name $version" ]] || fail "$name --version: $("$program" --version)"
done

[[ $failures -eq 0 ]] && echo "all passed"
exit $((failures > 0))
