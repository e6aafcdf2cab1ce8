# Helpers of the front-end shell tests (and of the front-end benchmarks):
# skipping, bounded waits, the expected state from the headless runner, an Xvfb.
SKIP=77

skip() {
    echo "SKIP: $*"
    exit $SKIP
}

fail() {
    echo "FAIL: $*"
    exit 1
}

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
}

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# The key script that walks from the menu to the tutorial page (entry 2):
# End selects entry 0, Down Down Down walks 0, 1, 3, 2, Enter opens it.
TUTORIAL_KEYS=(grey-end grey-down grey-down grey-down enter)

# headless_script KEY...: a key script pressing each key for 2 frames, 20 apart,
# then running 100 frames more; prints the frame after the last key.
headless_script() {
    local frame=20 key
    for key in "$@"; do
        echo "$frame press $key"
        echo "$((frame + 2)) release $key"
        frame=$((frame + 20))
    done
    echo "$((frame + 100)) end"
}

# xvfb_session [WIDTHxHEIGHT]: a scratch directory ($work) and an Xvfb on a
# free display, both gone on exit, along with the process in $CHILD_PID if one
# is set.
xvfb_session() {
    work=$(mktemp -d)
    CHILD_PID=
    trap end_xvfb_session EXIT
    start_xvfb "$@"
}

end_xvfb_session() {
    [[ -n $CHILD_PID ]] && kill "$CHILD_PID" 2>/dev/null
    kill "$XVFB_PID" 2>/dev/null
    rm -rf "$work"
}

# use_presenter KIND: the X server and the environment in which the window
# chooses its presenter KIND (presenter.h), for the Xvfb sessions started after.
XVFB_OPTIONS=()
use_presenter() {
    PRESENTER=$1
    case $1 in
        x11-shm) ;;
        surface) XVFB_OPTIONS=(-extension MIT-SHM) ;;  # a server without MIT-SHM
        gpu) export SDL_RENDER_DRIVER=opengl ;;        # SDL's GL renderer on llvmpipe
        *) fail "no presenter '$1'" ;;
    esac
}

# presenter_chosen ERR: the line of `dusk --verbose` in ERR names the window's
# presenter as $PRESENTER.
presenter_chosen() {
    grep -q "^dusk: window [0-9]*x[0-9]*, presenter $PRESENTER\$" "$1" ||
        fail "the window did not choose the presenter $PRESENTER: $(cat "$1")"
}

# start_xvfb [WIDTHxHEIGHT]: an Xvfb on a free display, its screen 1280x1024
# unless given; sets DISPLAY and XVFB_PID.
start_xvfb() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp "${XVFB_OPTIONS[@]}" 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    local number
    read -r -t 10 number <"$fifo" || { rm -f "$fifo"; skip "Xvfb does not start"; }
    rm -f "$fifo"
    export DISPLAY=":$number"
}
