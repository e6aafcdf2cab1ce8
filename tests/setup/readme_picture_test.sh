#!/usr/bin/env bash
# The README's picture of the menu is the program's own, as the headless
# runner draws it now (regenerate it with the command the README gives).
# usage: readme_picture_test.sh SOURCE_DIR DUSK_HEADLESS
set -uo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../host/lib.sh"
need compare
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
MENU_FRAME=114
printf '%d end\n' $((MENU_FRAME + 1)) > "$work/keys"
"$2" "$work/keys" --png "$MENU_FRAME:$work/menu.png" --stdout /dev/null >/dev/null
[[ -s $work/menu.png ]] || fail "the headless runner wrote no picture"
n=$(compare -metric AE "$work/menu.png" "$1/docs/menu.png" null: 2>&1 | cut -d' ' -f1)
[[ $n == 0 ]] || fail "docs/menu.png differs from the menu in $n pixels"
echo "PASS"
