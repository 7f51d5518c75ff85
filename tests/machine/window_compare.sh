#!/usr/bin/env bash
# The window shows what a headless snapshot shows: runs one script twice, headless (virtual
# clock, snapshots only) and in a window on a private X server (real clock), photographs the
# X screen while each snapshot of the windowed run stands, and compares the photographs with
# the headless snapshots pixel by pixel (window_compare: the palette's exact colours, black
# bands around a text screen, the pointer's 16x16 square left out of a graphics picture and
# required to show the pointer).
#
#   window_compare.sh VPC WINDOW_COMPARE PATTERN_EXE SCRIPT WORK_DIR
#
# Exit status 77 (skipped) when Xvfb or xwd is missing.
set -u

vpc=$1 compare=$2 pattern=$3 script=$4 work=$5

source "$(dirname "$0")/xvfb.sh"
command -v Xvfb >/dev/null || skip "Xvfb is not installed (package xvfb)"
command -v xwd >/dev/null || skip "xwd is not installed (package x11-apps)"

readonly screen_w=640 screen_h=480
readonly pointer_x=600 pointer_y=440 # where the script puts the pointer
readonly snap_wait_s=30              # how long a snapshot of the windowed run may take
readonly settle_s=0.3                # the window presents the frame of the snapshot by then
readonly vpc_end_s=30

rm -rf "$work"
mkdir -p "$work/headless" "$work/window" "$work/c-headless" "$work/c-window" "$work/d"
cp "$pattern" "$work/d/PATTERN.EXE"

# 1. A private X server on a display of its own choosing, no window manager: the window
#    of 640x480 lands at 0,0 of a 640x480 screen.
xvfb_start ${screen_w} ${screen_h}

# 2. The same script headless...
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "$vpc" --headless --script "$script" --fresh --drive "C=$work/c-headless" \
    --drive "D=$work/d" --snap-dir "$work/headless" >"$work/headless.log" 2>&1 ||
    fail "the headless run failed: $(cat "$work/headless.log")"
for name in graphics text; do
    [ -s "$work/headless/$name.png" ] || fail "the headless run wrote no $name.png"
done

# ...and in a window, photographed while each snapshot stands.
DISPLAY=$display VPC_WINDOW_SCALE=1 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "$vpc" --script "$script" --fresh --drive "C=$work/c-window" --drive "D=$work/d" \
    --snap-dir "$work/window" >"$work/window.log" 2>&1 &
app_pid=$!

shoot() { # name: waits for the windowed run's snapshot, then photographs the screen
    local name=$1 t
    for ((t = 0; t < snap_wait_s * 10; ++t)); do
        [ -s "$work/window/$name.png" ] && break
        kill -0 "$app_pid" 2>/dev/null || fail "vpc ended before $name: $(cat "$work/window.log")"
        sleep 0.1
    done
    [ -s "$work/window/$name.png" ] || fail "the windowed run wrote no $name.png"
    sleep "$settle_s"
    xwd -root -silent -display "$display" >"$work/$name.xwd" || fail "xwd failed"
}

window_at() { # prints X Y W H of the window titled Volpane, or the whole screen
    if command -v xwininfo >/dev/null; then
        xwininfo -display "$display" -name Volpane 2>/dev/null | awk '
            /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            /Width:/ { w = $NF } /Height:/ { h = $NF }
            END { if (w) print x, y, w, h }'
    fi
}

shoot graphics
geometry=$(window_at)
shoot text
[ -n "$geometry" ] || geometry="0 0 $screen_w $screen_h"

for ((t = 0; t < vpc_end_s * 10; ++t)); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the windowed run did not end with its script"
fi
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the windowed run ended with $status: $(cat "$work/window.log")"

# 3. The photographs against the headless snapshots.
read -r win_x win_y win_w win_h <<<"$geometry"
echo "window at $win_x,$win_y, ${win_w}x$win_h on $display"
ok=0
"$compare" "$work/graphics.xwd" "$work/headless/graphics.png" \
    --window "$win_x" "$win_y" "$win_w" "$win_h" --pointer $pointer_x $pointer_y \
    --out "$work/headless/graphics.window.png" || ok=1
"$compare" "$work/text.xwd" "$work/headless/text.png" \
    --window "$win_x" "$win_y" "$win_w" "$win_h" \
    --out "$work/headless/text.window.png" || ok=1
exit $ok
