#!/usr/bin/env bash
# The player's keys on the real program: each case starts the live show under
# Xvfb with a window manager (openbox, as on a desktop), presses real keys with
# xdotool and grabs the window with xwd. Grabs are compared with each other and
# with --still pictures of the same time (grab_compare). Paused, every move
# lands on an exact time, so a grab after Home, the arrows, the page keys and
# '.' can be compared with the still of that time. SDL's dummy audio driver
# stands in for a sound card, so the music is paused and moved too.
#   player_keys.sh CASE VORLANTH GRAB_COMPARE
set -u
case_name=$1
exe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
compare=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
show_window=$(cd "$(dirname "$0")/../support" && pwd)/show_window.sh
virtual_display=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/virtual-display.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The release folder: the shaders are read from the working directory, and
# the stills must be drawn as the live show draws.
cd "$(dirname "$exe")"
export SDL_AUDIODRIVER=dummy

screen=1024x768
[ "$case_name" = desktop ] && screen=1920x1080

# The body runs on the virtual display; the functions below are its vocabulary.
body=$(cat <<'BODY'
set -u
source "$show_window"
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; cat "$work/stderr.txt"; exit 1; }
start_show() {
  "$exe" "$@" 2>"$work/stderr.txt" &
  pid=$!
  wait_for_show "$pid" 30 || fail "$why"
}
key() { xdotool key --delay 60 --window "$win" "$@"; sleep 0.4; }
grab() { settled_grab "$compare" "$work/$1.xwd" -id "$win" || fail "no grab $1"; }
still() { "$exe" --still "$1" "$work/still_$1.png" ${2:+--size "$2"} 2>/dev/null || fail "no still at $1"; }
# The grab matches the still of that time (at an offset within the grab).
like() { still "$2" "${3:-}"; "$compare" like "$work/$1.xwd" "$work/still_$2.png" ${4:-} || fail "$1 is not the frame at $2 ms"; }
same() { "$compare" same "$work/$1.xwd" "$work/$2.xwd" || fail "$1 and $2 differ"; }
differ() { ! "$compare" same "$work/$1.xwd" "$work/$2.xwd" >/dev/null || fail "$1 and $2 are the same"; }
lit() { ! "$compare" black "$work/$1.xwd" 0 0 800 600 >/dev/null || fail "$1 is all black"; }
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
leave() {
  key Escape
  for _ in $(seq 1 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"; status=$?
      [ $status -eq 0 ] || fail "exit status $status"
      echo "PASS"; exit 0
    fi
    sleep 0.1
  done
  fail "still running 5 s after Escape"
}
openbox --sm-disable >/dev/null 2>&1 &
sleep 1

case $case_name in
pause)
  # Space holds the frame: two grabs a second apart are the same picture.
  start_show --window --start 11000
  key space; grab a; sleep 1; grab b; same a b
  # At an exact time (the next window's first frame and 30 frames) it is the still.
  key Next; key --repeat 30 period; grab c; like c 20517
  sleep 1; grab d; same c d
  # Space again: the show moves on, and holds again.
  key space; sleep 1; grab e; differ c e
  key space; grab f; sleep 1; grab g; same f g
  leave ;;
seeks)
  start_show --window --start 30000
  key space
  key Home Right; grab a; like a 5017
  key shift+Right shift+Right; grab b; like b 7017
  key Right Right Right Right shift+Left; grab c; like c 26017
  key Left shift+Right; grab d; like d 22017
  leave ;;
pages)
  # Paused, Home and the page keys land on a window's first drawn frame: its
  # scenes are there, not the black of the window's open start.
  start_show --window --start 11000
  key space
  key Home; grab home; lit home; like home 17
  key Next Next; grab next; lit next; like next 20017
  key --repeat 30 period; grab a; like a 20517
  key Next; grab ring; lit ring; key --repeat 60 period; grab b; like b 35517
  key Prior Prior; grab prior; lit prior; key --repeat 30 period; grab c; same a c
  leave ;;
loop)
  # Paused at the end, one frame on passes it: the show starts again at 0.
  start_show --window --loop --start 200000
  key space Right; grab end; like end 205000
  key period; key --repeat 36 period; grab a; like a 600
  # Playing: past the end it goes on with the opening instead of closing.
  key --repeat 41 Right; key space; sleep 0.6
  kill -0 "$pid" 2>/dev/null || fail "the show closed at its end"
  # Page Down from the opening (0 to 2000 ms) goes to the first frame after 2000.
  key space Next; grab first; lit first; key --repeat 30 period; grab b; like b 2517
  leave ;;
fullscreen)
  start_show --window --start 11000
  key space Home Right
  [ "$(geometry)" = 800x600 ] || fail "the window is $(geometry) at the start"
  key f; sleep 0.5
  [ "$(geometry)" = "$screen" ] || fail "F: $(geometry), not $screen"
  grab full; like full 5017 1024x768
  key f; sleep 0.5
  [ "$(geometry)" = 800x600 ] || fail "F again: $(geometry)"
  key alt+Return; sleep 0.5
  [ "$(geometry)" = "$screen" ] || fail "Alt+Enter: $(geometry)"
  key alt+Return; sleep 0.5
  [ "$(geometry)" = 800x600 ] || fail "Alt+Enter again: $(geometry)"
  grab back; like back 5017
  leave ;;
desktop)
  # The desktop's own resolution; the picture is 1440x1080 in the middle,
  # drawn at that size (the still of that size), with black bars.
  start_show --desktop --start 11000
  [ "$(geometry)" = 1920x1080 ] || fail "the window is $(geometry)"
  key space Home Right; grab a
  like a 5017 1440x1080 "240 0"
  "$compare" black "$work/a.xwd" 0 0 240 1080 || fail "the left bar"
  "$compare" black "$work/a.xwd" 1680 0 240 1080 || fail "the right bar"
  leave ;;
readout)
  start_show --window --start 11000
  key space Home Right; grab off
  key Tab; grab on; differ off on
  # Off again, the picture is the show's own to the pixel.
  key Tab; grab off2; same off off2
  # Escape leaves with the readout on.
  key Tab
  leave ;;
*) echo "unknown case $case_name"; exit 2 ;;
esac
BODY
)
export exe compare work case_name screen show_window
"$virtual_display" "${screen}x24" bash -c "$body"
