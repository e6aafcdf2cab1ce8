#!/usr/bin/env bash
# Runs the viewer: installs the Debian packages it needs that are missing,
# builds the programs (the run preset: all of them, no tests), then opens the
# viewer in a window where a display is set and SDL can open one, in this
# terminal otherwise. It stays in the folder it was started in, so that the
# program's screenshots land there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage() {
    cat <<'TEXT'
usage: ./run.sh [--window | --terminal] [--square-pixels] [--scale N] [--fullscreen] [--verbose]
                [--pack FOLDER | [--] [FILE | FOLDER ...]]
       ./run.sh --dos
       ./run.sh --web [--port N] [--host ADDR]
       ./run.sh --help | --version

Installs the Debian packages that are missing, builds every program in
build/run/, then runs the viewer.

The run command's own options:
  --dos            the real DOS program, DUSKVIEW.EXE, in DOSBox
  --web            builds the web page (build/web/site) and serves that folder,
                   and nothing else, as static files; open the URL it prints,
                   Ctrl-C stops it
  --port N         --web: on port N (1 to 65535) instead of a free one
  --host ADDR      --web: on address ADDR instead of 127.0.0.1, to serve other
                   machines (0.0.0.0: every address of this one)
  --help, -h       this text
  --version        the version

The program's options (build/run/host/run/dusk, passed on to it):
  (no option)      a window where $DISPLAY or $WAYLAND_DISPLAY is set and SDL can
                   open one; this terminal otherwise
  --window         the window, or an error when none can be opened
  --terminal       this terminal (at least 80x25)
  --square-pixels  window: square pixels instead of a VGA monitor's 4:3
  --scale N        window: open at N times the picture's size (1 to 8), at most
                   as large as the desktop has room for
  --fullscreen     window: start fullscreen
  --verbose        window: say its size and its presenter on standard error
  FILE, FOLDER     text-art files to show instead of the pack (one alone; several,
                   or a folder's art, as a list), from the folder you are in;
                   a folder with a pack description (pack.txt) is that pack
  --pack FOLDER    the pack that FOLDER's description makes (dusk-pack --help)

Keys: the cursor keys, Tab, Home, End, PgUp, PgDn, Enter and Esc; F11 toggles
fullscreen; F12 saves the picture as dusk-DATE-TIME.png in the current folder;
Ctrl-F9 switches the PC off.
TEXT
}

bad() {
    echo "run.sh: $1 (./run.sh --help lists the options)" >&2
    exit 2
}

version() { # the project's, as the programs' --version gives it
    sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/dusk \1/p' "$here/CMakeLists.txt"
}

args=() paths=() dos=0 web=0 port=0 host="" fronts=0
while (($#)); do
    case $1 in
        --help | -h) usage; exit 0 ;;
        --version) version; exit 0 ;;
        --dos) dos=1; fronts=$((fronts + 1)) ;;
        --web) web=1; fronts=$((fronts + 1)) ;;
        --port)
            (($# > 1)) && [[ $2 =~ ^[1-9][0-9]{0,4}$ ]] && (($2 <= 65535)) ||
                bad "--port needs a port number from 1 to 65535"
            port=$2
            shift ;;
        --host)
            # An address or a host name: letters, digits, dots, colons, hyphens.
            (($# > 1)) && [[ $2 =~ ^[[:alnum:]][[:alnum:].:-]*$ ]] ||
                bad "--host needs an address or a host name"
            host=$2
            shift ;;
        --window | --terminal) args+=("$1"); fronts=$((fronts + 1)) ;;
        --square-pixels | --fullscreen | --verbose) args+=("$1") ;;
        --pack)
            (($# > 1)) || bad "--pack needs a pack folder"
            args+=("$1" "$2")
            shift ;;
        --scale)
            (($# > 1)) && [[ $2 =~ ^[1-8]$ ]] || bad "--scale needs a number from 1 to 8"
            args+=("$1" "$2")
            shift ;;
        --) shift; paths+=("$@"); break ;;
        -?*) bad "unknown option '$1'" ;;
        *) paths+=("$1") ;;
    esac
    shift
done
((fronts <= 1)) || bad "choose one of --window, --terminal, --dos and --web"
((web == 0 || ${#args[@]} == 0)) || bad "--web takes no window options"
((web || port == 0)) || bad "--port goes with --web"
((web || ${#host} == 0)) || bad "--host goes with --web"
((dos == 0 || ${#args[@]} == 0)) || bad "--dos takes no window options"
((web + dos == 0 || ${#paths[@]} == 0)) || bad "files are shown by the viewer, not by --dos or --web"

# Set-up and build talk on stderr: standard output is the program's.
if ((web)); then
    "$here/scripts/install-deps.sh" run web >&2
    "$here/scripts/build-quietly.sh" web
    serve=(--port "$port")
    [[ -z $host ]] || serve+=(--host "$host")
    exec python3 "$here/host/web/serve.py" "$here/build/web/site" "${serve[@]}"
fi
if ((dos)); then
    "$here/scripts/install-deps.sh" run dos >&2
    "$here/scripts/build-quietly.sh" run
    exec "$here/pc/dos/run-dosbox.sh" "$here/build/run/DUSKVIEW.EXE"
fi
"$here/scripts/install-deps.sh" run >&2
"$here/scripts/build-quietly.sh" run
((${#paths[@]} == 0)) || args+=(-- "${paths[@]}")
exec "$here/build/run/host/run/dusk" "${args[@]}"
