#!/usr/bin/env bash
# Runs the real program in DOSBox, on the VGA machine type that shows 9-dot
# text at 720x400 and does pixel panning and blanking, in a window larger than
# the picture, at DOSBox's own speed, without sound (the program makes none).
# Aspect correction is asked for, but DOSBox 0.74 applies it to 200-line modes
# only: 400-line text keeps 720x400's shape. DOSBox closes when the program
# ends; the sign-off goes to standard output and the errorlevel becomes the
# exit status. DOSBox closed before that (its Ctrl-F9 or the window) switches
# the PC off: status 3, as the host program's window does.
# Usage: pc/dos/run-dosbox.sh [DUSKVIEW.EXE]   (default: the run command's build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../../build/run/DUSKVIEW.EXE}
POWER_OFF=3
WINDOW=1080x810  # fits 720x400 at 1.5 times, as DOSBox keeps its shape
if [[ ! -f "$exe" ]]; then
  echo "run-dosbox.sh: no $exe: build it first (./run.sh --dos does)" >&2
  exit 1
fi
command -v dosbox >/dev/null || { echo "run-dosbox.sh: dosbox is not installed (apt-get install dosbox)" >&2; exit 1; }
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp "$exe" "$drive/DUSKVIEW.EXE"

# COMMAND has no arithmetic: IF ERRORLEVEL N means "at least N", so the exact
# level is found by testing from the top down.
run_bat() {
  local level
  echo "@echo off"
  echo "DUSKVIEW.EXE > OUT.TXT"
  for ((level = 255; level > 0; level--)); do echo "if errorlevel $level goto e$level"; done
  echo "echo 0 > LEVEL.TXT"
  echo "goto end"
  for ((level = 255; level > 0; level--)); do printf ':e%d\necho %d > LEVEL.TXT\ngoto end\n' $level $level; done
  echo ":end"
  echo "exit"
}
run_bat | sed 's/$/\r/' > "$drive/RUN.BAT"

cat > "$drive/dosbox.conf" <<CONF
[sdl]
output=opengl
windowresolution=$WINDOW
autolock=false
[render]
aspect=true
[dosbox]
machine=vgaonly
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[midi]
mpuinterface=none
mpu401=none
mididevice=none
[autoexec]
mount c "$drive"
c:
RUN.BAT
CONF

# DOSBox talks on both outputs (its banner, SDL's complaints), and its exit
# status is 0 even when it cannot start: what it said is shown only then.
# Standard output is the program's. SDL 1.2 would fall back to drawing in the
# terminal with characters where X cannot open a window: X or nothing.
if ! SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy dosbox -conf "$drive/dosbox.conf" >"$drive/dosbox.log" 2>&1 ||
  grep -q '^Exit to error' "$drive/dosbox.log"; then
  echo "run-dosbox.sh: DOSBox could not run the program (it needs an X display); it said:" >&2
  cat "$drive/dosbox.log" >&2
  exit 1
fi
[[ -f "$drive/LEVEL.TXT" ]] || exit $POWER_OFF
cat "$drive/OUT.TXT"
exit "$(tr -dc 0-9 < "$drive/LEVEL.TXT")"
