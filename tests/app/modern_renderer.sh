#!/usr/bin/env bash
# The modern renderer on its two contexts under Xvfb and offscreen (Mesa's
# software rasterizer offers 4.5 core and OpenGL ES 3.2), and the choice
# --renderer auto makes where some are missing:
#   core  the live show in a window plays its last second and a half and ends
#         by itself; a still is the legacy renderer's still to the byte; a
#         short capture holds all its frames
#   es    the same on OpenGL ES 3.0 (--renderer gles), in a window and
#         offscreen; its still is the legacy one within the goal of the
#         renderers' comparison
#   only-es  a system without 3.3 core (MESA_GL_VERSION_OVERRIDE=3.1, as a
#         Raspberry Pi offers): auto and modern play on ES with one line
#   neither  no core and no ES 3 context: auto draws with legacy after one
#         line, modern and gles stop with one line and status 1
#   modern_renderer.sh CASE EXE RENDERER_FRAMES
set -u
case_name=$1
exe=$2
renderer_frames=$3
virtual_display=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/virtual-display.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; cat err.txt 2>/dev/null; exit 1; }
lines() { grep -c . "$1"; }
# The live show's last second and a half in a window, with the options "$@".
live() {
  "$virtual_display" 1024x768x24 env SDL_AUDIODRIVER=dummy \
    timeout 60 "$exe" --window --start 203500 "$@" 2> err.txt
}
frames_of() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"
}
# The live show with the options "$@" plays to its end and says nothing.
plays_quietly() {
  local what=$1 status
  shift
  live "$@"
  status=$?
  [ $status -eq 0 ] || fail "$what ended with status $status"
  [ "$(lines err.txt)" -eq 0 ] || fail "$what printed something"
  echo "ok: $what played to its end"
}
legacy_still() { "$exe" --still 78500 legacy.png --renderer legacy 2> err.txt || fail "the legacy still failed"; }
# The line of a fallback from the core context to $1.
fallback_line='^vorlanth: no OpenGL 3.3 core context (.*); drawing with --renderer '

case $case_name in
core)
  plays_quietly "the live show on a core context" --renderer modern
  "$virtual_display" 1024x768x24 "$exe" --still 78500 modern.png --renderer modern 2> err.txt ||
    fail "the modern still failed"
  legacy_still
  cmp -s modern.png legacy.png || fail "the modern still is not the legacy one"
  echo "ok: the modern still of the lit ship is the legacy one"
  "$exe" --capture part.mp4 --from 150000 --to 150500 --fps 10 --renderer modern 2> err.txt ||
    fail "the modern capture failed"
  [ "$(frames_of part.mp4)" = 6 ] || fail "the capture holds $(frames_of part.mp4) frames, not 6"
  echo "ok: the modern capture holds its 6 frames"
  ;;
es)
  plays_quietly "the live show on an ES 3.0 context" --renderer gles
  legacy_still
  # Offscreen (EGL), and in a window never shown on the X server (GLX).
  "$exe" --still 78500 offscreen.png --renderer gles 2> err.txt || fail "the ES still failed offscreen"
  "$virtual_display" 1024x768x24 env SDL_VIDEODRIVER=x11 "$exe" --still 78500 x11.png --renderer gles \
    2> err.txt || fail "the ES still failed under X"
  for still in offscreen x11; do
    "$renderer_frames" --compare legacy.png $still.png > cmp.txt || fail "the $still ES still: $(cat cmp.txt)"
    echo "ok: the $still ES still against the legacy one: $(cat cmp.txt)"
  done
  "$exe" --capture part.mp4 --from 150000 --to 150500 --fps 10 --renderer gles 2> err.txt ||
    fail "the ES capture failed offscreen"
  "$virtual_display" 1024x768x24 env SDL_VIDEODRIVER=x11 \
    "$exe" --capture x11.mp4 --from 150000 --to 150500 --fps 10 --renderer gles 2> err.txt ||
    fail "the ES capture failed under X"
  for capture in part x11; do
    [ "$(frames_of $capture.mp4)" = 6 ] || fail "the $capture capture holds $(frames_of $capture.mp4) frames"
  done
  echo "ok: the ES captures offscreen and under X hold their 6 frames"
  ;;
only-es)
  export MESA_GL_VERSION_OVERRIDE=3.1
  live
  status=$?
  [ $status -eq 0 ] || fail "the live show with auto ended with status $status"
  [ "$(lines err.txt)" -eq 1 ] && grep -q "${fallback_line}gles on OpenGL ES 3.0\$" err.txt ||
    fail "not the one line of the fallback to ES"
  echo "ok: without a core context the live show plays on ES: $(cat err.txt)"
  for renderer in auto modern; do
    "$exe" --still 78500 $renderer.png --still 78600 second.png --renderer $renderer 2> err.txt ||
      fail "the $renderer still failed"
    [ "$(lines err.txt)" -eq 1 ] && grep -q "${fallback_line}gles on OpenGL ES 3.0\$" err.txt ||
      fail "$renderer: not one line for two stills"
  done
  "$exe" --still 78500 gles.png --renderer gles 2> err.txt || fail "the gles still failed"
  cmp -s auto.png gles.png && cmp -s modern.png gles.png || fail "auto and modern did not draw on ES"
  echo "ok: auto and modern stills draw on ES after one line"
  ;;
neither)
  export MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLES_VERSION_OVERRIDE=2.0
  "$exe" --still 78500 auto.png 2> err.txt || fail "the auto still failed"
  [ "$(lines err.txt)" -eq 1 ] && grep -q "${fallback_line}legacy on OpenGL compatibility\$" err.txt ||
    fail "not the one line of the fallback to legacy"
  told=$(cat err.txt)
  legacy_still
  cmp -s auto.png legacy.png || fail "auto did not draw with legacy"
  echo "ok: without core and ES 3 contexts auto draws with legacy: $told"
  # (The live show says it in a message box as well, which waits for a click.)
  for renderer in modern gles; do
    "$exe" --still 1000 none.png --renderer $renderer 2> err.txt
    status=$?
    [ $status -eq 1 ] || fail "$renderer without its context: status $status, not 1"
    [ "$(lines err.txt)" -eq 1 ] || fail "$renderer: not exactly one line without its context"
    grep -q '^vorlanth: no OpenGL .* context (.*); --renderer legacy draws without one$' err.txt ||
      fail "$renderer: not the line that says why"
    [ ! -e none.png ] || fail "$renderer: a still was written without its context"
    echo "ok: $renderer without its context, one line and status 1: $(cat err.txt)"
  done
  ;;
*) fail "no case $case_name" ;;
esac
