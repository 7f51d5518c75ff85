# What the window tests share (sourced): skipping and failing, and a private X server with no
# window manager on a display of its own choosing. The caller sets $work and may set
# $app_pid to the program it starts, which cleanup ends with the server.

skip() {
    echo "SKIP: $*"
    exit 77
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

xvfb_pid= app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

# Starts Xvfb with a screen of WIDTHxHEIGHT and sets $display (":N"); skips when it cannot.
xvfb_start() { # width height
    Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp -br 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || skip "Xvfb does not start: $(tail -1 "$work/xvfb.log")"
        sleep 0.1
    done
    [ -s "$work/display" ] || skip "Xvfb gives no display"
    display=:$(head -1 "$work/display")
}
