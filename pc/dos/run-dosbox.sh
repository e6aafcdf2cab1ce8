#!/usr/bin/env bash
# Runs the real program in DOSBox, on the VGA machine type that shows 9-dot
# text at 720x400 and does pixel panning and blanking. DOSBox stays at its
# prompt afterwards with the sign-off on screen; type exit to close it.
# Usage: pc/dos/run-dosbox.sh [DUSKVIEW.EXE]   (default: the default preset's build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../../build/default/DUSKVIEW.EXE}
if [[ ! -f "$exe" ]]; then
  echo "run-dosbox.sh: no $exe: build the default preset first (cmake --preset default && cmake --build --preset default)" >&2
  exit 1
fi
command -v dosbox >/dev/null || { echo "run-dosbox.sh: dosbox is not installed (apt-get install dosbox)" >&2; exit 1; }
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp "$exe" "$drive/DUSKVIEW.EXE"
cat > "$drive/dosbox.conf" <<CONF
[dosbox]
machine=vgaonly
[cpu]
cycles=fixed 30000
[autoexec]
mount c "$drive"
c:
DUSKVIEW.EXE
CONF
dosbox -conf "$drive/dosbox.conf"
