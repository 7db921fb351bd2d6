#!/usr/bin/env bash
# Fullscreen on a 1920x1080 X server (Xvfb) with and without a window manager:
# without one (a kiosk started with xinit) nothing acts on SDL's fullscreen
# request and the show covers the screen itself. Either way the window is the
# whole screen and the picture is letterboxed: a grab of the screen (xwd -root)
# holds, at (240, 0), the still of --size 1440x1080, between black bars; F
# leaves for the 800x600 window and comes back. A window manager that was
# killed counts as none. Xvfb has no 800x600 mode, so the default fullscreen
# falls back as --desktop does.
#   kiosk_fullscreen.sh none|openbox|ended default|desktop VORLANTH GRAB_COMPARE
set -u
wm=$1
kind=$2
exe=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
compare=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
show_window=$(cd "$(dirname "$0")/../support" && pwd)/show_window.sh
virtual_display=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/virtual-display.sh
usage="usage: kiosk_fullscreen.sh none|openbox|ended default|desktop VORLANTH GRAB_COMPARE"
case $wm in none | openbox | ended) ;; *) echo "$usage"; exit 2 ;; esac
case $kind in
default) kind_option="" ;;
desktop) kind_option=--desktop ;;
*) echo "$usage"; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The release folder: the shaders are read from the working directory.
cd "$(dirname "$exe")" || exit 2
export SDL_AUDIODRIVER=dummy

body=$(cat <<'BODY'
set -u
source "$show_window"
pid=""
fail() { echo "FAIL: $*"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; cat "$work/stderr.txt" 2>/dev/null; exit 1; }
# The window's geometry becomes one that matches $1 within 5 s.
expect_geometry() {
  local _ geometry
  for _ in $(seq 1 50); do
    geometry=$(xwininfo -id "$win" | sed -n 's/^ *-geometry //p')
    [[ $geometry =~ $1 ]] && return
    sleep 0.1
  done
  fail "$2: the window is $geometry"
}
case $wm in
openbox)
  openbox --sm-disable >/dev/null 2>&1 &
  sleep 1 ;;
ended)
  # A window manager killed leaves the root's property naming its check
  # window, which is gone.
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
  kill -9 "$wm_pid"
  wait "$wm_pid" 2>/dev/null
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "no check property left behind" ;;
esac
"$exe" $kind_option --start 11000 2>"$work/stderr.txt" &
pid=$!
wait_for_show "$pid" 30 || fail "$why"
expect_geometry '^1920x1080\+0\+0$' "at the start"
# Paused at 5017 ms exactly (Home is the first frame, 17 ms): the grab can be compared with the still.
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --delay 60 --window "$win" space Home Right
settled_grab "$compare" "$work/screen.xwd" -root || fail "no grab of the screen"
"$exe" --still 5017 "$work/still.png" --size 1440x1080 2>/dev/null || fail "no still"
"$compare" like "$work/screen.xwd" "$work/still.png" 240 0 || fail "the picture is not at columns 240 to 1679"
"$compare" black "$work/screen.xwd" 0 0 240 1080 || fail "the left bar"
"$compare" black "$work/screen.xwd" 1680 0 240 1080 || fail "the right bar"
# F: the window of 800x600, and fullscreen again.
xdotool key --window "$win" f
expect_geometry '^800x600[+-]' "F"
xdotool key --window "$win" f
expect_geometry '^1920x1080\+0\+0$' "F again"
xdotool key --window "$win" Escape
wait_for_end "$pid" 5 || fail "still running 5 s after Escape"
[ "$end_status" -eq 0 ] || fail "exit status $end_status"
echo PASS
BODY
)
export exe compare work wm kind_option show_window
# The virtual display does not start afresh when its last client leaves: the
# killed window manager's property stays.
"$virtual_display" 1920x1080x24 bash -c "$body"
