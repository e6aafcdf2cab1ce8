#!/usr/bin/env bash
# Runs the viewer: installs the Debian packages it needs that are missing,
# builds only the program it runs (the run preset, no tests), then opens the
# viewer in a window where a display is set and SDL can open one, in this
# terminal otherwise.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    cat <<'TEXT'
usage: ./run.sh [--window | --terminal | --dos] [--square-pixels] [--scale N] [--fullscreen]
                [--verbose]
       ./run.sh --web [--port N]

  (no option)      a window where $DISPLAY or $WAYLAND_DISPLAY is set and SDL can
                   open one; this terminal otherwise
  --window         the window, or an error when none can be opened
  --terminal       this terminal (at least 80x25)
  --dos            the real DOS program, DUSKVIEW.EXE, in DOSBox
  --web            builds the web page (build/web/site) and serves it on
                   127.0.0.1, on a free port or on --port N; open the URL it prints
  --square-pixels  window: square pixels instead of a VGA monitor's 4:3
  --scale N        window: open at N times the picture's size (1 to 8)
  --fullscreen     window: start fullscreen
  --verbose        window: say its size and its presenter on standard error
  --help           this text

Keys: the cursor keys, Tab, Home, End, PgUp, PgDn, Enter and Esc; F11 toggles
fullscreen; F12 saves the picture as dusk-DATE-TIME.png in the current folder;
Ctrl-F9 switches the PC off.
TEXT
}

bad() {
    echo "run.sh: $1 (./run.sh --help lists the options)" >&2
    exit 2
}

args=() dos=0 web=0 port=0 fronts=0
while (($#)); do
    case $1 in
        --help | -h) usage; exit 0 ;;
        --dos) dos=1; fronts=$((fronts + 1)) ;;
        --web) web=1; fronts=$((fronts + 1)) ;;
        --port)
            (($# > 1)) && [[ $2 =~ ^[1-9][0-9]{0,4}$ ]] && (($2 <= 65535)) ||
                bad "--port needs a port number from 1 to 65535"
            port=$2
            shift ;;
        --window | --terminal) args+=("$1"); fronts=$((fronts + 1)) ;;
        --square-pixels | --fullscreen | --verbose) args+=("$1") ;;
        --scale)
            (($# > 1)) && [[ $2 =~ ^[1-8]$ ]] || bad "--scale needs a number from 1 to 8"
            args+=("$1" "$2")
            shift ;;
        *) bad "unknown option '$1'" ;;
    esac
    shift
done
((fronts <= 1)) || bad "choose one of --window, --terminal, --dos and --web"
((web == 0 || ${#args[@]} == 0)) || bad "--web takes no window options"
((web || port == 0)) || bad "--port goes with --web"
((dos == 0 || ${#args[@]} == 0)) || bad "--dos takes no window options"

# Set-up and build talk on stderr: standard output is the program's.
if ((dos)); then
    scripts/install-deps.sh run dos >&2
    scripts/build-quietly.sh run duskview
    exec pc/dos/run-dosbox.sh build/run/DUSKVIEW.EXE
fi
if ((web)); then
    scripts/install-deps.sh run web >&2
    scripts/build-quietly.sh web all
    exec python3 host/web/serve.py build/web/site --port "$port"
fi
scripts/install-deps.sh run >&2
scripts/build-quietly.sh run dusk
exec build/run/host/run/dusk "${args[@]}"
