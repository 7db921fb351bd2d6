#!/usr/bin/env bash
# The Windows release, run under Wine (with Xvfb where it needs a display):
#   wine_test.sh CASE TOP NATIVE_BUILD LINUX_EXE STILL_REFERENCE
# CASE is one of
#   build    scripts/build-windows.sh into NATIVE_BUILD/windows (its data from
#            NATIVE_BUILD); the fixture of the others
#   prefix   the Wine prefix, made once (wineboot takes a while)
#   resources  the executable: the graphical subsystem (no console on a
#            double-click), the icon made of the Debian package's pictures,
#            the version and the licence (needs no Wine)
#   help     vorlanth.exe --help into a file and through a pipe: the usage,
#            as the Linux build prints it, status 0
#   status   the exit statuses and their one line: 0, 2 for a wrong option,
#            1 for an output that cannot be written
#   unicode  the release in a folder named outside the ANSI code page finds
#            its data beside itself and writes a still under such a name
#   stills   --still at the reference times matches this build's stills
#   window   --window shows a frame (the title becomes a number); Escape ends
#            it with status 0
#   shaders  a vertex file beyond the pre-pass's limits: one line, the still
#            drawn without it
#   music    a music.mp3 of random bytes: one line, a silent show to the end
#   capture  without ffmpeg.exe on PATH: the one line, status 1, no file left;
#            with a stand-in ffmpeg.exe on PATH: every frame through the pipe,
#            the arguments whole (blanks, a quote, letters outside the ANSI
#            code page), the file in place; a failing one: one line, status
#            1, no file left
# Exit 77 (skipped, one line) where MinGW-w64 or Wine is not installed.
set -u
# Names reach Wine, and come back from it, in UTF-8.
export LC_ALL=C.UTF-8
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
if [ "$case_name" != resources ] && ! command -v wine >/dev/null 2>&1; then
  echo "skipped: Wine (wine, wine64) is not installed"
  exit 77
fi
if [ "$case_name" = prefix ]; then
  [ -f "$WINEPREFIX/system.reg" ] && exit 0
  # Wine makes the prefix but not the folders above it, and the release's
  # build, which makes them, may not have started yet.
  mkdir -p "$windows"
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

# Runs a command under its own Xvfb. A Wine server that a run without a
# display left behind (it lingers for seconds) would give the new program
# its desktop, which has no X server: it is ended first. Wine's own
# processes (the desktop) are ended before the X server, which they would
# otherwise outlive by a line on standard error.
on_display() {
  wineserver -k 2>/dev/null
  wineserver -w
  "$top/scripts/lib/virtual-display.sh" 1024x768x24 \
    bash -c '"$@"; status=$?; wineserver -k; wineserver -w; exit $status' on_display "$@"
}

case $case_name in
resources)
  x86_64-w64-mingw32-objdump -p "$exe" | grep -Eq '^Subsystem[[:space:]]+00000002' ||
    fail "not a program of the graphical subsystem"
  wrestool -x --type=14 "$exe" >icon.ico 2>/dev/null || fail "no icon among the resources"
  sizes=$(icotool -l icon.ico | sed -E 's/.*--width=([0-9]+) --height=([0-9]+).*/\1x\2/' | tr '\n' ' ')
  [ "$sizes" = "48x48 256x256 " ] || fail "the icon holds $sizes, not 48x48 and 256x256"
  icotool -x --width=256 -o icon256.png icon.ico || fail "the 256 x 256 icon cannot be taken out"
  cmp -s icon256.png "$native/packaging/icons/256x256/apps/vorlanth.png" ||
    fail "the 256 x 256 icon is not the Debian package's picture"
  # The strings of the version resource are UTF-16: without their zero bytes
  # each name runs into its value.
  wrestool -x --raw --type=16 "$exe" | tr -d '\000' >version.txt
  version=$("$linux_exe" --version | head -n 1 | cut -d ' ' -f 2)
  for pair in "ProductName" "Vorlanth" "ProductVersion" "$version" "FileVersion" "$version" \
      "License" "MIT" "OriginalFilename" "vorlanth.exe"; do
    if [ -z "${name:-}" ]; then name=$pair; continue; fi
    grep -aq "$name$pair" version.txt || fail "the version information has no $name '$pair'"
    name=""
  done
  echo "ok: the graphical subsystem, the package's icon at 48 and 256, version $version, licence MIT"
  ;;
help)
  # The program has no console of its own, yet what its caller redirects
  # stays redirected: into a file and through a pipe.
  wine "$exe" --help >file.txt 2>err.txt
  status=$?
  [ $status -eq 0 ] || fail "--help into a file: exit status $status: $(cat err.txt)"
  wine "$exe" --help 2>err.txt | cat >pipe.txt
  status=${PIPESTATUS[0]}
  [ $status -eq 0 ] || fail "--help through a pipe: exit status $status: $(cat err.txt)"
  "$linux_exe" --help >linux.txt
  for way in file pipe; do
    tr -d '\r' <$way.txt | cmp -s - linux.txt ||
      fail "--help through a $way is not the usage: $(head -c 300 $way.txt)"
  done
  echo "ok: --help exits 0 with the $(grep -c . linux.txt) lines of usage, through a file and a pipe"
  ;;
status)
  # Each row: the status, the start of the one line on standard error (empty:
  # nothing there; the system's own reasons differ from Wine to Windows) and
  # the arguments, split at blanks.
  # Without a display: a still has no desktop to draw on. No Wine server of
  # a run with a display may lend it one.
  wineserver -k 2>/dev/null
  wineserver -w
  while IFS='|' read -r want line args; do
    read -r -a argv <<<"$args"
    env -u DISPLAY wine "$exe" "${argv[@]}" >out.txt 2>err.txt
    status=$?
    first=$(head -n 1 err.txt | tr -d '\r')
    [ $status -eq "$want" ] || fail "$args: exit status $status, not $want: $first"
    if [ -z "$line" ]; then
      [ ! -s err.txt ] || fail "$args: unexpected messages: $(cat err.txt)"
    else
      [[ "$first" == "$line"* ]] || fail "$args: '$first', not '$line...'"
    fi
    [ "$want" -eq 0 ] || [ ! -s out.txt ] || fail "$args: standard output not empty: $(head -c 200 out.txt)"
    echo "ok: $args: status $status${first:+, $first}"
  done <<'ROWS'
0||--version
2|vorlanth: unknown option '--no-such-option'|--no-such-option
2|vorlanth: --still needs a time in milliseconds and a file name|--still 600
1|vorlanth: cannot write нет-無/снег-雪.png: |--still 600 нет-無/снег-雪.png
2|vorlanth: cannot write .part-abc123-mine.png: named like a temporary file|--still 600 .part-abc123-mine.png
1|vorlanth: no desktop to draw on: --still and --capture draw in a hidden window, and none could be made here|--still 600 still.png
ROWS
  # A full standard output: the reason, not "Input/output error".
  wine "$exe" --help >/dev/full 2>err.txt
  status=$?
  first=$(head -n 1 err.txt | tr -d '\r')
  [ $status -eq 1 ] && [ "$first" = "vorlanth: cannot write standard output: No space left on device" ] ||
    fail "--help > /dev/full: status $status, '$first'"
  echo "ok: --help > /dev/full: status 1, $first"
  [ -z "$(ls -A | grep -v -e '^out\.txt$' -e '^err\.txt$')" ] || fail "files left: $(ls -A)"
  ;;
unicode)
  # Neither the folder nor the still has a name the ANSI code page can spell.
  # The still at 78.5 s draws a mesh with a shader: the shaders must be found
  # and read beside the executable, which is not the working directory.
  folder="зима-冬"
  name="снег-雪.png"
  cp -r "$release" "$folder"
  mkdir out
  (cd out && on_display wine "$work/$folder/vorlanth.exe" --still 78500 "$name" 2>../err.txt)
  status=$?
  [ $status -eq 0 ] || fail "exit status $status: $(cat err.txt)"
  [ ! -s err.txt ] || fail "unexpected messages: $(cat err.txt)"
  [ "$(ls -A out)" = "$name" ] || fail "expected only '$name' in the folder, found: $(ls -A out)"
  [ "$(head -c 8 "out/$name" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "'$name' is not a PNG"
  echo "ok: $folder/vorlanth.exe --still 78500 $name: a PNG of that name, the shaders read beside the program"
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
shaders)
  # A valid vertex file of a 20,000-term sum (240 KB) overflowed the driver's
  # stack, and vorlanth.exe ended with status 1 and no word: the pre-pass
  # refuses it in one line and the show draws without it.
  mkdir src && cp -r "$release/shaders" shaders
  { echo '#version 110'; printf 'void main() { gl_Position = gl_Vertex'
    for _ in $(seq 20000); do printf ' + gl_Vertex * 0.0001'; done; echo '; }'; } >src/vertexshader.vsp
  "$native/tools/shader_scrambler/shader_scrambler" shaders src/vertexshader.vsp || fail "cannot scramble the sum"
  on_display wine "$exe" --still 78500 ship.png 2>err.txt
  status=$?
  tr -d '\r' <err.txt >lines.txt
  [ $status -eq 0 ] || fail "exit status $status: $(cat lines.txt)"
  [ "$(cat lines.txt)" = "vorlanth: warning: shaders/vertexshader.vsp is refused: it holds more than 32768 tokens; the shader scenes draw without shaders" ] ||
    fail "unexpected messages: $(cat lines.txt)"
  [ -s ship.png ] || fail "no still"
  echo "ok: a 20,000-term vertex file: $(cat lines.txt); the still drawn"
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
  # refused_capture WHAT LINE [VARIABLE=VALUE...]: a capture with those
  # settings fails with status 1 and the one line LINE (a grep pattern),
  # writing nothing.
  refused_capture() {
    local what=$1 line=$2 status
    shift 2
    (cd out && for setting in "$@"; do export "${setting?}"; done &&
      on_display wine "$exe" --capture show.mp4 --to 100 2>../err.txt)
    status=$?
    tr -d '\r' <err.txt >lines.txt
    [ $status -eq 1 ] || fail "$what: exit status $status: $(cat lines.txt)"
    grep -qx "$line" lines.txt || fail "$what: $(cat lines.txt)"
    [ -z "$(ls -A out)" ] || fail "$what: files left: $(ls -A out)"
    echo "ok: $what: $(cat lines.txt); nothing written"
  }
  refused_capture "without ffmpeg.exe" "vorlanth: 'ffmpeg' not found: install ffmpeg to capture video"
  mkdir bin
  # Wine's drive Z: is the root; winepath would start a Wine outside the display.
  bin_path="Z:${work//\//\\}\\bin"
  # A text file named ffmpeg.exe: said in words, not with the system's "%1".
  printf 'not a program\n' >bin/ffmpeg.exe
  refused_capture "a text ffmpeg.exe" "vorlanth: cannot start Z:.*\\\\bin\\\\ffmpeg.exe: it is not a Windows program" \
    "WINEPATH=$bin_path"
  x86_64-w64-mingw32-gcc-posix -O2 -municode -o bin/ffmpeg.exe "$(dirname "$0")/fake_ffmpeg.c" ||
    fail "cannot build the stand-in"
  # Three frames (0, 100 and 200 ms at 10 fps) of 800 x 600 in YUV 4:2:0.
  name="my show's take, снег-雪.mp4"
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
