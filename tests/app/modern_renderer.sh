#!/usr/bin/env bash
# The modern renderer on an OpenGL 3.3 core context under Xvfb (Mesa's
# software rasterizer offers 4.5 core): the live show in a window plays its
# last second and a half and ends by itself, a still is the legacy renderer's
# still to the byte, a short capture holds all its frames; and where no core
# context can be had, a still stops with one line and status 1.
#   modern_renderer.sh EXE
set -u
exe=$1
virtual_display=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/virtual-display.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; cat err.txt 2>/dev/null; exit 1; }
lines() { grep -c . "$1"; }

"$virtual_display" 1024x768x24 env SDL_AUDIODRIVER=dummy \
  timeout 60 "$exe" --window --renderer modern --start 203500 2> err.txt
status=$?
[ $status -eq 0 ] || fail "the live show ended with status $status"
[ "$(lines err.txt)" -eq 0 ] || fail "the live show printed something"
echo "ok: the live show on a core context played to its end"

"$virtual_display" 1024x768x24 "$exe" --still 78500 modern.png --renderer modern 2> err.txt ||
  fail "the modern still failed"
"$exe" --still 78500 legacy.png 2>> err.txt || fail "the legacy still failed"
cmp -s modern.png legacy.png || fail "the modern still is not the legacy one"
echo "ok: the modern still of the lit ship is the legacy one"

"$exe" --capture part.mp4 --from 150000 --to 150500 --fps 10 --renderer modern 2> err.txt ||
  fail "the modern capture failed"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
  -of csv=p=0 part.mp4)
[ "$frames" = 6 ] || fail "the capture holds $frames frames, not 6"
echo "ok: the modern capture holds its 6 frames"

# A context that offers OpenGL 3.0 at most cannot give a 3.3 core one. (The
# live show says it in a message box as well, which waits for a click.)
MESA_GL_VERSION_OVERRIDE=3.0 "$exe" --still 1000 none.png --renderer modern 2> err.txt
status=$?
[ $status -eq 1 ] || fail "without a core context the status is $status, not 1"
[ "$(lines err.txt)" -eq 1 ] || fail "not exactly one line without a core context"
grep -q '^vorlanth: no OpenGL 3.3 core context (.*); --renderer legacy draws without one$' err.txt ||
  fail "not the line that says why"
[ ! -e none.png ] || fail "a still was written without a core context"
echo "ok: without a core context, one line and status 1: $(cat err.txt)"
