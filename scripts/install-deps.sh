#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing, those
# of the groups named or of every group. Not root, it asks through sudo.
# usage: scripts/install-deps.sh GROUP... | --all
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($#)) || { echo "usage: scripts/install-deps.sh GROUP... | --all" >&2; exit 2; }

wanted() { # group: whether the command line asks for it
    local asked
    for asked in "$@"; do
        [[ $asked == --all || $asked == "$group" ]] && return 0
    done
    return 1
}

missing=()
while read -r pkg group _; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    [[ -n "$group" ]] || { echo "install-deps.sh: packages.txt: $pkg has no group" >&2; exit 2; }
    wanted "$@" || continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$here/packages.txt"
((${#missing[@]})) || exit 0

# Debian's sudo resets the environment, so the front end's setting goes on its
# command line: without it console-data's keymap question stops the install.
install=(DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}")
if (($(id -u) == 0)); then
    as_root=(env) how=""
elif command -v sudo >/dev/null; then
    as_root=(sudo) how=" through sudo (it may ask for your password)"
else
    cat >&2 <<TEXT
install-deps.sh: these Debian packages are missing: ${missing[*]}
There is no sudo here: install them as root, then run this again:
    su -c 'apt-get update && ${install[*]}'
TEXT
    exit 1
fi
echo "installing$how: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" "${install[@]}"
