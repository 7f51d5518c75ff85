#!/usr/bin/env bash
# The window turns a person's input into the board's: on a private X server, xdotool moves the
# pointer over the window, clicks and types; window_driver (a board shown through the SDL
# monitor) reports the driver positions, presses, shift flags and key codes that came of it,
# and they are checked against what the PC would have: at scale 2 in graphics mode (window
# points halved), and at scale 1 in text mode (the 640x400 screen centred, the driver's
# 640x200 screen, keys going to the console as key codes for the terminal to encode).
#
#   window_input.sh WINDOW_DRIVER WORK_DIR
#
# Exit status 77 (skipped) when Xvfb or xdotool is missing.
set -u

driver=$1 work=$2

source "$(dirname "$0")/xvfb.sh"
command -v Xvfb >/dev/null || skip "Xvfb is not installed (package xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed (package xdotool)"

readonly ready_wait_s=20
readonly settle_s=0.3

rm -rf "$work"
mkdir -p "$work"

xvfb_start 1280 1024
export DISPLAY=$display

start() { # mode scale: starts the driver and waits for its window
    local log=$work/$1.log
    VPC_WINDOW_SCALE=$2 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        "$driver" "$1" 30 >"$log" 2>&1 &
    app_pid=$!
    for ((t = 0; t < ready_wait_s * 10; ++t)); do
        grep -q '^ready' "$log" && break
        kill -0 "$app_pid" 2>/dev/null || fail "window_driver $1 ended: $(cat "$log")"
        sleep 0.1
    done
    grep -q '^ready' "$log" || fail "window_driver $1 opened no window"
    window=$(xdotool search --sync --name '^Volpane$' | head -1)
    [ -n "$window" ] || fail "no window titled Volpane"
    sleep "$settle_s"
}

finish() { # mode lines...: waits for the driver to end; each line must be in its log
    local log=$work/$1.log line
    shift
    for ((t = 0; t < 100; ++t)); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    wait "$app_pid"
    app_pid=
    local missing=0
    for line in "$@"; do
        grep -qx -- "$line" "$log" || {
            echo "missing: $line" >&2
            missing=1
        }
    done
    [ "$missing" -eq 0 ] || fail "window_driver's log ($log):
$(cat "$log")"
}

# Graphics mode at scale 2: a 1280x960 window; each board pixel is two window pixels. Then
# full screen (F11, which is no key of the PC).
start graphics 2
xdotool mousemove --window "$window" 201 101
sleep "$settle_s"
xdotool click 1 click 3 click 2
xdotool mousemove --window "$window" 1279 959
sleep "$settle_s"
xdotool key Return BackSpace Tab Up Delete F1 F10 F12 alt+F5 ctrl+c alt+x
xdotool type 'aB1'
xdotool keydown Shift_L
sleep "$settle_s"
xdotool keyup Shift_L
sleep "$settle_s"
# F11: full screen, 1280x1024, still scale 2, the picture now 32 pixels down
xdotool key F11
for ((t = 0; t < 50; ++t)); do
    xdotool getwindowgeometry "$window" | grep -q 'Geometry: 1280x1024' && break
    sleep 0.1
done
sleep "$settle_s"
xdotool mousemove --window "$window" 401 233
sleep "$settle_s"
xdotool key Escape
finish graphics "mouse 100 50" "press 0" "press 1" "press 2" "mouse 639 479" \
    "key 1C0D" "key 0E08" "key 0F09" "key 4800" "key 5300" "key 3B00" "key 4400" \
    "key 8600" "key 6C00" "key 2E03" "key 2D00" "key 1E61" "key 3042" "key 0231" \
    "shift 02" "mouse 200 100" "key 011B" "end"
log=$work/graphics.log
[ "$(grep -c '^key ' "$log")" -eq 15 ] ||
    fail "keys delivered twice or F11 delivered as a key: $(grep '^key ' "$log" | tr '\n' ' ')"

# Text mode at scale 1: the 640x400 screen 40 pixels down; the driver's screen is 640x200.
start text 1
xdotool mousemove --window "$window" 100 240
sleep "$settle_s"
xdotool mousemove --window "$window" 639 10
sleep "$settle_s"
xdotool type 'hi'
xdotool key Return Escape
finish text "mouse 100 100" "mouse 639 0" "con 2368" "con 1769" "con 1C0D" "con 011B" "end"
echo "window input: graphics and text mode as expected"
