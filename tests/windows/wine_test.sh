#!/usr/bin/env bash
# The Windows release, run under Wine (with Xvfb where it needs a display):
#   wine_test.sh CASE TOP NATIVE_BUILD LINUX_EXE STILL_REFERENCE
# CASE is one of
#   build    scripts/build-windows.sh into NATIVE_BUILD/windows (its data from
#            NATIVE_BUILD); the fixture of the others
#   prefix   the Wine prefix, made once (wineboot takes a while)
#   help     vorlanth.exe --help exits 0 with the usage
#   stills   --still at the reference times matches this build's stills
#   window   --window shows a frame (the title becomes a number); Escape ends
#            it with status 0
#   music    a music.mp3 of random bytes: one line, a silent show to the end
#   capture  without ffmpeg.exe on PATH: the one line, status 1, no file left;
#            with a stand-in ffmpeg.exe on PATH: every frame through the pipe,
#            the arguments whole, the file in place; a failing one: one
#            line, status 1, no file left
# Exit 77 (skipped, one line) where MinGW-w64 or Wine is not installed.
set -u
case_name=$1 top=$2 native=$3 linux_exe=$4 still_reference=$5
windows=$native/windows
release=$(ls -d "$windows"/vorlanth/package/vorlanth-*-windows-x64 2>/dev/null | head -n 1)
export WINEPREFIX=$windows/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fail() { echo "FAIL [$case_name]: $*"; exit 1; }

if [ "$case_name" = build ]; then
  if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
    echo "skipped: MinGW-w64 (g++-mingw-w64-x86-64-posix) is not installed"
    exit 77
  fi
  exec "$top/scripts/build-windows.sh" --native "$native"
fi
if ! command -v wine >/dev/null 2>&1; then
  echo "skipped: Wine (wine, wine64) is not installed"
  exit 77
fi
if [ "$case_name" = prefix ]; then
  [ -f "$WINEPREFIX/system.reg" ] && exit 0
  timeout 600 wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
  wineserver --wait
  [ -f "$WINEPREFIX/system.reg" ] || fail "no prefix in $WINEPREFIX"
  exit 0
fi
[ -n "$release" ] && [ -f "$release/vorlanth.exe" ] || fail "no Windows release in $windows/vorlanth/package"
exe=$release/vorlanth.exe

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Runs a command under its own Xvfb. Wine's own processes (the desktop) are
# ended before the X server, which they would otherwise outlive by a line
# on standard error.
on_display() {
  xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c '"$@"; status=$?; wineserver -k; wineserver -w; exit $status' on_display "$@"
}

case $case_name in
help)
  wine "$exe" --help >out.txt 2>err.txt
  status=$?
  [ $status -eq 0 ] || fail "exit status $status: $(cat err.txt)"
  grep -q -- "--still" out.txt || fail "no usage on standard output: $(head -c 300 out.txt)"
  echo "ok: --help exits 0 with $(grep -c . out.txt) lines of usage"
  ;;
stills)
  times=(600 11000 26500 78500 198500 203000)
  args=()
  for ms in "${times[@]}"; do args+=(--still "$ms" "still_$ms.png"); done
  mkdir linux windows
  # One still replaces a file that is there already (Windows' rename does not).
  echo "an older picture" >windows/still_600.png
  (cd linux && "$linux_exe" "${args[@]}" 2>err.txt) || fail "the Linux build's stills: $(cat linux/err.txt)"
  # Relative names, run from the folder: the release's shaders are beside the exe.
  (cd windows && on_display wine "$exe" "${args[@]}" 2>err.txt) || fail "vorlanth.exe --still: $(cat windows/err.txt)"
  "$still_reference" --compare linux windows || fail "the Windows stills differ"
  leftovers=$(ls -A windows | grep -v -e '^still_[0-9]*\.png$' -e '^err\.txt$')
  [ -z "$leftovers" ] || fail "files left beside the stills: $leftovers"
  echo "ok: vorlanth.exe renders the same stills as the Linux build"
  ;;
window)
  on_display bash -c 'source "$1" && escape_test 60 10 wine "$0" --window' "$exe" \
    "$top/tests/support/show_window.sh" || fail "the window test failed"
  echo "ok: a frame in a window, Escape ends it with status 0"
  ;;
music)
  # The show from 204000 ms ends by itself at 205000; SDL's dummy audio
  # driver stands in for a sound card, so the file is what fails.
  cp -r "$release" show
  head -c 300000 /dev/urandom >show/music.mp3
  (cd show && SDL_AUDIODRIVER=dummy on_display timeout 120 wine ./vorlanth.exe --window --start 204000 \
    2>../err.txt)
  status=$?
  [ $status -ne 124 ] || fail "did not end by itself"
  [ $status -eq 0 ] || fail "exit status $status: $(cat err.txt)"
  tr -d '\r' <err.txt >lines.txt
  [ "$(grep -c . lines.txt)" -eq 1 ] || fail "expected one line, got: $(cat lines.txt)"
  grep -q "^vorlanth: cannot play music.mp3 (empty or not an MP3); the show runs silent$" lines.txt ||
    fail "unexpected message: $(cat lines.txt)"
  echo "ok: random bytes as music.mp3: $(cat lines.txt); the show played to the end"
  ;;
capture)
  mkdir out
  (cd out && on_display wine "$exe" --capture show.mp4 --to 100 2>../err.txt)
  status=$?
  tr -d '\r' <err.txt >lines.txt
  [ $status -eq 1 ] || fail "exit status $status: $(cat lines.txt)"
  grep -qx "vorlanth: 'ffmpeg' not found: install ffmpeg to capture video" lines.txt ||
    fail "unexpected message: $(cat lines.txt)"
  [ -z "$(ls -A out)" ] || fail "files left: $(ls -A out)"
  echo "ok: without ffmpeg.exe: $(cat lines.txt); nothing written"
  mkdir bin
  x86_64-w64-mingw32-gcc-posix -O2 -o bin/ffmpeg.exe "$(dirname "$0")/fake_ffmpeg.c" || fail "cannot build the stand-in"
  # Wine's drive Z: is the root; winepath would start a Wine outside the display.
  bin_path="Z:${work//\//\\}\\bin"
  # Three frames (0, 100 and 200 ms at 10 fps) of 800 x 600 in YUV 4:2:0.
  name="my show's take.mp4"
  (cd out && WINEPATH=$bin_path on_display wine "$exe" --capture "$name" --fps 10 --to 200 \
    2>../err.txt)
  status=$?
  [ $status -eq 0 ] || fail "capture through the stand-in: status $status: $(cat err.txt)"
  [ "$(ls -A out)" = "$name" ] || fail "expected only '$name' in the folder, found: $(ls -A out)"
  tr -d '\r' <"out/$name" >given.txt
  grep -qx "bytes 2160000" given.txt || fail "the frames did not all arrive: $(head -n 1 given.txt)"
  grep -q "^file:.*\\\\.part-......-$name\$" given.txt || fail "the file name was split: $(tail -n 1 given.txt)"
  grep -qx "800x600" given.txt || fail "no frame size among the arguments"
  echo "ok: a stand-in ffmpeg.exe on PATH: 2160000 bytes of frames, the name '$name' whole"
  rm -f "out/$name"
  (cd out && FAKE_FFMPEG_STATUS=3 WINEPATH=$bin_path on_display wine "$exe" --capture "$name" \
    --fps 10 --to 200 2>../err.txt)
  status=$?
  tr -d '\r' <err.txt >lines.txt
  [ $status -eq 1 ] || fail "a failing ffmpeg: status $status"
  grep -qx "vorlanth: the capture failed: asked to fail" lines.txt || fail "unexpected message: $(cat lines.txt)"
  [ -z "$(ls -A out)" ] || fail "files left after a failing ffmpeg: $(ls -A out)"
  echo "ok: a failing ffmpeg: $(grep "capture failed" lines.txt); nothing left"
  ;;
*) fail "no such case" ;;
esac
