#!/usr/bin/env bash
# Escape at every phase of the live show, fullscreen under Xvfb: before the GL
# context exists, while loading, in every scene window, on the end picture and
# in the final fade. Each run must leave with exit status 0 within a frame of
# the press, with the display mode as it was before.
#   escape_phases.sh phases PROBE RELEASE_DIR    the probe queues the keys (escape_probe.cpp)
#   escape_phases.sh keyboard EXE RELEASE_DIR    real key presses from xdotool, many at once
# The show runs in the release folder (its music and shaders); the notes go to
# a scratch folder.
set -u
case_name=$1
exe=$(readlink -f "$2")
release=$(readlink -f "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export work
export show_window=$(cd "$(dirname "$0")/../support" && pwd)/show_window.sh
virtual_display=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/virtual-display.sh
cd "$release"

case $case_name in
phases)
  "$virtual_display" 1024x768x24 bash -c '
    probe=$0
    out=$work/out.txt err=$work/err.txt
    fail() { echo "FAIL [$phase]: $*"; cat "$out" "$err"; exit 1; }
    field() { sed -n "s/^$1: //p" "$out"; }
    # A time inside each scene window (the opening dissolve, every scene, the
    # end picture) and inside the final fade to black (204000 to 204500).
    for phase in before-context loading 1000 11000 27000 43000 56000 63500 70500 78500 \
                 89000 100500 113000 129000 144500 155500 165000 177500 190000 198500 \
                 203000 204200; do
      case $phase in
        before-context|loading) args="" ;;
        *) args="--start $phase" ;;
      esac
      # shellcheck disable=SC2086
      timeout 60 "$probe" "$phase" 1 $args > "$out" 2> "$err"
      status=$?
      [ $status -ne 124 ] || fail "still running after 60 s"
      [ $status -eq 0 ] || fail "exit status $status"
      [ "$(field "escape pressed")" = yes ] || fail "the phase was never reached"
      [ "$(field "display after")" = "$(field "display before")" ] || fail "display mode not restored"
      frames=$(field "frames after the press")
      case $phase in
        before-context)
          [ "$(field "start-up ran")" = no ] || fail "the start-up ran after Escape"
          [ "$frames" -eq 0 ] || fail "$frames frames drawn after Escape" ;;
        loading)
          # Escape during loading is handled once the first frame is drawn.
          [ "$frames" -le 1 ] || fail "$frames frames drawn after Escape" ;;
        *)
          at=$(field "pressed at demoTime")
          [ "$at" -ge "$phase" ] && [ "$at" -lt $((phase + 300)) ] || fail "pressed at $at"
          [ "$frames" -eq 0 ] || fail "$frames frames drawn after Escape" ;;
      esac
      echo "ok: Escape at $phase: exit 0, $frames frames after, display $(field "display after")"
    done
    # Fifty Escape presses and fifty window close requests at once.
    phase=many
    timeout 60 "$probe" 129000 50 --start 129000 > "$out" 2> "$err"
    status=$?
    [ $status -eq 0 ] || fail "exit status $status"
    [ "$(field "frames after the press")" -eq 0 ] || fail "frames drawn after the presses"
    echo "ok: 50 Escapes and 50 close requests at once: exit 0"
  ' "$exe" ;;
keyboard)
  # The real program, fullscreen: a burst of Escape presses from the keyboard
  # while the show plays; the first one leaves, the rest do no harm.
  "$virtual_display" 1024x768x24 bash -c '
    source "$show_window"
    exe=$0
    err=$work/err.txt
    before=$(xdotool getdisplaygeometry)
    "$exe" --start 60000 2> "$err" &
    pid=$!
    wait_for_frames $pid 30 || { echo "FAIL: $why"; kill -9 $pid 2>/dev/null; cat "$err"; exit 1; }
    xdotool key --window "$win" --delay 1 --repeat 60 Escape 2>/dev/null
    wait_for_end $pid 10 || { echo "FAIL: running 10 s after Escape"; kill -9 $pid; exit 1; }
    [ $end_status -eq 0 ] || { echo "FAIL: exit status $end_status"; cat "$err"; exit 1; }
    after=$(xdotool getdisplaygeometry)
    [ "$after" = "$before" ] || { echo "FAIL: display $before became $after"; exit 1; }
    echo "ok: 60 Escape presses, exit 0, display $after"
  ' "$exe" ;;
*) echo "FAIL: unknown case $case_name"; exit 1 ;;
esac
