#!/usr/bin/env bash
# A program started with standard output closed (`>&-`) hands descriptor 1 to
# no file of its own: the headless runner's picture stays a PNG, not the
# sign-off followed by one, and the failed write to standard output is
# reported (status 2, the message naming it).
# usage: closed_descriptors.sh DUSK_HEADLESS
set -uo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib.sh"
headless=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PNG_SIGNATURE=89504e470d0a1a0a

cd "$work"
printf '20 press esc\n22 release esc\n300 end\n' > keys.txt
"$headless" keys.txt --png 40:menu.png 2> err >&-
status=$?
if [[ -e menu.png ]]; then
    [[ $(od -An -tx1 -N8 menu.png | tr -d ' \n') == "$PNG_SIGNATURE" ]] ||
        fail "standard output closed: the picture begins with $(head -c 20 menu.png | od -c | head -1)"
fi
[[ $status == 2 ]] && grep -q "standard output: cannot be written" err ||
    fail "standard output closed: status $status, said '$(cat err)'"
echo "PASS"
