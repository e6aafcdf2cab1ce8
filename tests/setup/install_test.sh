#!/usr/bin/env bash
# cmake --install into a scratch prefix: each file in its place, the installed
# dusk-headless running the program to its end (status 18, the sign-off) and
# dusk --help answering from there, every option it lists in the manual page
# (dusk-pack's commands in its own),
# the desktop entry naming an installed program and icon, the icons square
# PNGs of their folder's size.
# usage: install_test.sh BUILD_DIR HAS_DOS(0|1)
set -uo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../host/lib.sh"
build=$1 has_dos=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
ICON_SIZES=(48 96 192)

out=$(cmake --install "$build" --prefix "$prefix" 2>&1) || fail "cmake --install: $out"
for program in dusk dusk-headless screen-tool content-compiler dusk-pack; do
    [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
done
files=(share/applications/dusk.desktop share/mime/packages/dusk-art.xml share/man/man1/dusk.1 share/man/man1/dusk-pack.1)
for size in "${ICON_SIZES[@]}"; do files+=("share/icons/hicolor/${size}x$size/apps/dusk.png"); done
((has_dos)) && files+=(share/dusk/DUSKVIEW.EXE share/dusk/PACKVIEW.EXE)
for file in "${files[@]}"; do
    [[ -s $prefix/$file ]] || fail "$file is not installed"
done
((has_dos)) && { cmp -s "$build/DUSKVIEW.EXE" "$prefix/share/dusk/DUSKVIEW.EXE" || fail "DUSKVIEW.EXE differs"; }

# The installed programs, run from elsewhere.
cd "$prefix"
printf '20 press esc\n22 release esc\n300 end\n' > keys.txt
bin/dusk-headless keys.txt --stdout signoff >/dev/null
status=$?
[[ $status == 18 ]] || fail "the installed dusk-headless ended with $status, not 18"
cmp -s signoff <(printf 'dusk tundra 1997\r\n\r\n') || fail "the installed program's sign-off: $(od -c signoff)"
help=$(bin/dusk --help) || fail "the installed dusk --help failed"

# The manual page has every option of --help (roff writes a - as \-).
man_page=$(sed 's/\\-/-/g' share/man/man1/dusk.1)
for option in $(grep -oE -- '--[a-z-]+' <<<"$help" | sort -u); do
    grep -qF -- "$option" <<<"$man_page" || fail "the manual page does not have $option"
done
# dusk-pack's manual page has its commands.
pack_page=$(sed 's/\\-/-/g' share/man/man1/dusk-pack.1)
for command in $(bin/dusk-pack --help | sed -n 's/^  \([a-z]*\) DIR .*/\1/p'); do
    grep -qF -- ".BI $command" <<<"$pack_page" || fail "dusk-pack's manual page does not have $command"
done
for key in F11 F12 Ctrl-F9 Esc; do
    grep -qF -- "$key" <<<"$man_page" || fail "the manual page does not have the key $key"
done

desktop=share/applications/dusk.desktop
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -x bin/$exec_program ]] || fail "the desktop entry runs '$exec_program', which is not installed"
for size in "${ICON_SIZES[@]}"; do
    png=share/icons/hicolor/${size}x$size/apps/$icon.png
    [[ -s $png ]] || fail "the desktop entry's icon '$icon' has no ${size}x$size picture"
    # A PNG's signature, then the IHDR chunk's width and height (big-endian).
    [[ $(od -An -tx1 -N8 "$png" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$png is not a PNG"
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [[ $dims == "${size}x$size" ]] || fail "$png is $dims, not ${size}x$size"
done
# Each type the entry opens is the system's or one of the installed art types.
for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
    grep -qF "type=\"$type\"" share/mime/packages/dusk-art.xml /usr/share/mime/packages/freedesktop.org.xml \
        || fail "the desktop entry opens $type, which no MIME package names"
done
for extension in ans xb adf idf pcb tnd; do
    grep -qF "pattern=\"*.$extension\"" share/mime/packages/dusk-art.xml || fail "no art type has *.$extension"
done
if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
fi
echo "PASS"
