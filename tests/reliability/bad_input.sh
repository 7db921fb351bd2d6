#!/usr/bin/env bash
# The real program fed bad input: for each case the message, the exit status
# and what still works. One group of cases per call:
#   bad_input.sh GROUP EXE RELEASE_DIR SHADER_SCRAMBLER
# shaders  missing folder, empty, binary, truncated, non-compiling files: one
#          warning, and the shader scenes draw exactly the fixed-function picture;
#          the shaders beside the executable when the working directory has none
# music    no music.mp3, an empty one, a text one, only an ID3 tag, a FIFO,
#          no audio device: the live show plays to its end, silent, with one
#          warning line; a damaged MP3 and one followed by 1 GB of zeros play
#          their valid frames with one line and without the decoder's, and
#          seek promptly; the music beside the executable when the working
#          directory has none
# xlib     the window destroyed by another program, a 16-bit X server: one
#          line of ours instead of Xlib's dump, exit 1
# display  no display at all: a clear error that names --capture and --still
# shader_limits  shaders beyond the pre-pass's limits (a doubling macro chain, a
#          40-deep macro call, a 20,000-term sum, 200 nested brackets) and an
#          unwritten varying, on both renderers and in a capture, each run
#          under an address-space and time limit: one line, the scenes
#          without shaders
# times    --start and --still with times that are not times
# ffmpeg   an ffmpeg that leaves without reading, or is killed mid-capture
set -u
group=$1
built=$(readlink -f "$2")
release=$(readlink -f "$3")
scrambler=$(readlink -f "$4")
show_window=$(cd "$(dirname "$0")/../support" && pwd)/show_window.sh
virtual_display=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/virtual-display.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# A copy with nothing beside it: the program also looks for its music and
# shaders in its own folder, and the cases here are about the working directory.
mkdir bin && cp "$built" bin/vorlanth
exe=$work/bin/vorlanth

fail() { echo "FAIL [$group${case_name:+ $case_name}]: $*"; [ -f err.txt ] && cat err.txt; exit 1; }
lines() { grep -c . "$1"; }

case $group in
shaders)
  # Frames in the shader-lit mesh scene (program 0), in the bump-mapped tube
  # (program 2) and in a later scene without shaders.
  stills="--still 78500 lit.png --still 155500 bump.png --still 190000 late.png"
  printf 'void main() { gl_Position = notDeclaredAnywhere; }\n' > vertexshader.vsp
  printf 'void main() { gl_FragColor = vec4(1.0) }\n' > clouds.fsp
  # Good GLSL 1.10 with a light of the old pipeline, which the modern renderer
  # has no counterpart for.
  printf 'void main() { gl_FrontColor = gl_LightSource[0].diffuse; gl_Position = ftransform(); }\n' > lit.vsp
  "$scrambler" . vertexshader.vsp clouds.fsp lit.vsp || fail "cannot scramble the broken sources"
  half=$(( $(stat -c %s "$release/shaders/vertexshader.vsp") / 2 ))
  for case_name in good beside_exe no_folder empty binary truncated not_compiling slot1_broken \
                   modern_no_folder modern_not_compiling modern_untranslatable; do
    dir="$work/$case_name"
    mkdir "$dir"
    case $case_name in *no_folder|beside_exe) ;; *) cp -r "$release/shaders" "$dir/shaders" ;; esac
    target="$dir/shaders/vertexshader.vsp"
    expect="shaders/vertexshader.vsp does not compile: "
    run=$exe
    renderer=""
    case $case_name in modern_*) renderer="--renderer modern" ;; esac
    case $case_name in
      good) expect="" ;;
      # The program of the release folder finds the shaders beside itself.
      beside_exe) expect=""; run=$built ;;
      no_folder|modern_no_folder) expect="shaders/ not found in the working directory $dir, the executable's folder $work/bin or the data folder /" ;;
      empty) : > "$target"; expect="shaders/vertexshader.vsp is missing, empty or unreadable" ;;
      binary) head -c 4096 "$exe" > "$target" ;;
      truncated) head -c "$half" "$release/shaders/vertexshader.vsp" > "$target" ;;
      not_compiling|modern_not_compiling) cp vertexshader.vsp "$target" ;;
      modern_untranslatable) cp lit.vsp "$target"
                             expect="shaders/vertexshader.vsp does not translate: uses gl_LightSource, " ;;
      slot1_broken) cp clouds.fsp "$dir/shaders/clouds.fsp"
                    expect="shaders/clouds.fsp does not compile: " ;;
    esac
    # shellcheck disable=SC2086
    (cd "$dir" && "$run" $stills $renderer 2> err.txt); status=$?
    cp "$dir/err.txt" err.txt
    [ $status -eq 0 ] || fail "exit status $status"
    for f in lit bump late; do [ -s "$dir/$f.png" ] || fail "no $f.png"; done
    if [ -z "$expect" ]; then
      [ "$(lines err.txt)" -eq 0 ] || fail "a message with good shaders"
    else
      [ "$(lines err.txt)" -eq 1 ] || fail "not exactly one line"
      grep -q "^vorlanth: warning: $expect.*; the shader scenes draw without shaders$" err.txt ||
        fail "expected the warning '$expect'"
    fi
    echo "ok: $case_name: exit 0, $(cat err.txt)"
  done
  same() { cmp -s "$work/$1" "$work/$2"; }
  # The fixed-function picture is what every broken slot 0 gives, and it is not
  # the shaded one.
  for case_name in empty binary truncated not_compiling; do
    same "$case_name/lit.png" no_folder/lit.png || fail "lit mesh differs from fixed function"
    same "$case_name/bump.png" no_folder/bump.png || fail "tube differs from fixed function"
  done
  case_name=""
  same good/lit.png no_folder/lit.png && fail "the lit mesh looks the same without its shader"
  same good/bump.png no_folder/bump.png && fail "the tube looks the same without its shader"
  same beside_exe/lit.png good/lit.png || fail "the shaders beside the executable were not used"
  # A broken slot 1 keeps slot 0 and stops slots 2 to 4.
  same slot1_broken/lit.png good/lit.png || fail "slot 1 broken: the lit mesh lost its shader"
  same slot1_broken/bump.png no_folder/bump.png || fail "slot 1 broken: the tube kept its shader"
  for c in no_folder empty binary truncated not_compiling slot1_broken; do
    same "$c/late.png" good/late.png || fail "$c: a scene without shaders changed"
  done
  # The modern renderer: a file that does not translate or compile is a
  # broken file like any other.
  for c in modern_not_compiling modern_untranslatable; do
    same "$c/lit.png" modern_no_folder/lit.png || fail "$c: the lit mesh differs from no shaders"
    same "$c/bump.png" modern_no_folder/bump.png || fail "$c: the tube differs from no shaders"
  done
  echo "ok: broken shaders draw the fixed-function picture, the rest of the show is unchanged" ;;

shader_limits)
  # Shader files that ask the driver for unbounded work, and a pair that GLSL
  # 1.10 does not link, with either renderer and in a capture. Each run is
  # held to 3 GB of address space and 120 s: a shader that reached the driver
  # took 23 GB or crashed it, and a regression fails here instead of taking
  # the machine. One line, status 0, and the shader scenes drawn as without
  # shaders.
  stills="--still 78500 lit.png --still 155500 bump.png"
  { echo '#version 110'; echo '#define A0 gl_Vertex'
    for i in $(seq 1 40); do echo "#define A$i (A$((i - 1)) + A$((i - 1)))"; done
    echo 'void main() { gl_Position = A40; }'; } > doubling.vsp
  { echo '#version 110'; echo '#define F(x) x + x'
    printf 'void main() { gl_Position = '
    for _ in $(seq 40); do printf 'F('; done; printf 'gl_Vertex'; for _ in $(seq 40); do printf ')'; done
    echo '; }'; } > calls.vsp
  # A sum of 20,000 terms (240 KB) overflowed the driver's stack.
  { echo '#version 110'; printf 'void main() { gl_Position = gl_Vertex'
    for _ in $(seq 20000); do printf ' + gl_Vertex * 0.0001'; done; echo '; }'; } > sum.vsp
  { echo '#version 110'; printf 'void main() { gl_Position = '
    for _ in $(seq 200); do printf '('; done; printf 'gl_Vertex'; for _ in $(seq 200); do printf ')'; done
    echo '; }'; } > brackets.vsp
  # The lit ship's vertex stage without the line that writes objectPosition.
  grep -v 'objectPosition =' "$SHADER_SOURCES/vertexshader.vsp" > unwritten.vsp
  mkdir sources && for f in doubling calls sum brackets unwritten; do cp $f.vsp sources/$f.vsp; done
  (cd sources && "$scrambler" .. doubling.vsp calls.vsp sum.vsp brackets.vsp unwritten.vsp) ||
    fail "cannot scramble the sources"
  limited() { (ulimit -v 3000000 && timeout 120 "$@"); }
  for renderer in legacy modern; do
    case_name=$renderer/none
    mkdir -p "$work/$case_name" && (cd "$work/$case_name" && limited "$exe" --renderer $renderer $stills 2> err.txt) ||
      fail "no shaders: status $?"
    for file in doubling calls sum brackets unwritten; do
      case_name=$renderer/$file
      dir=$work/$case_name
      mkdir -p "$dir" && cp -r "$release/shaders" "$dir/shaders" && cp "$file.vsp" "$dir/shaders/vertexshader.vsp"
      (cd "$dir" && limited "$exe" --renderer $renderer $stills 2> err.txt); status=$?
      cp "$dir/err.txt" err.txt
      [ $status -eq 0 ] || fail "exit status $status"
      case $file in
        doubling | calls) expect="shaders/vertexshader.vsp is refused: it holds more than 32768 tokens with its macros expanded" ;;
        sum) expect="shaders/vertexshader.vsp is refused: it holds more than 32768 tokens" ;;
        brackets) expect="shaders/vertexshader.vsp is refused: brackets nest deeper than 64 levels" ;;
        # The legacy driver's own line says "error: " first.
        unwritten) expect="shaders/vertexshader.vsp and shaders/fragmentshader.fsp do not link: (error: )?fragment shader varying objectPosition not written by vertex shader" ;;
      esac
      [ "$(lines err.txt)" -eq 1 ] || fail "not exactly one line"
      grep -qE "^vorlanth: warning: $expect; the shader scenes draw without shaders$" err.txt ||
        fail "expected the warning '$expect'"
      for f in lit bump; do cmp -s "$dir/$f.png" "$work/$renderer/none/$f.png" || fail "$f.png is not the picture without shaders"; done
      echo "ok: $case_name: exit 0, $(cat err.txt)"
    done
  done
  # A capture with the long sum: the line, the video, no temporary file left.
  case_name=capture/sum
  dir=$work/$case_name
  mkdir -p "$dir" && cp -r "$release/shaders" "$dir/shaders" && cp sum.vsp "$dir/shaders/vertexshader.vsp"
  (cd "$dir" && VORLANTH_FFMPEG=ffmpeg limited "$exe" --capture ship.mp4 --fps 10 --from 78000 --to 78300 2> err.txt); status=$?
  cp "$dir/err.txt" err.txt
  [ $status -eq 0 ] || fail "exit status $status"
  grep -qF "vorlanth: warning: shaders/vertexshader.vsp is refused: " err.txt || fail "no warning for the shader"
  [ -s "$dir/ship.mp4" ] && [ -z "$(find "$dir" -name '.part-*')" ] || fail "no video, or a temporary file left: $(ls -A "$dir")"
  echo "ok: $case_name: exit 0, the video written" ;;

music)
  # The live show in a window from 203000 ms: it ends by itself at 205000.
  # SDL's dummy audio driver stands in for a sound card. Each case must show
  # its first frames within 20 s and end within 20 s of them.
  printf 'this is not music\n' > text.mp3
  : > empty.mp3
  { printf 'ID3\x04\x00\x00\x00\x00\x02\x00'; head -c 256 /dev/urandom; } > id3.mp3
  { head -c 4000 "$release/music.mp3"; head -c 300000 /dev/urandom; } > damaged.mp3
  # A damaged download: 64 KB of the music, then 1 GB of zeros (sparse).
  head -c 65536 "$release/music.mp3" > zeros.mp3 && truncate -s +1G zeros.mp3
  export show_window
  "$virtual_display" 1024x768x24 bash -c '
    source "$show_window"
    exe=$0; release=$1; built=$2
    fail() { echo "FAIL [$case_name]: $*"; cat err.txt; exit 1; }
    silent() { echo "^vorlanth: $1.*; the show runs silent\$"; }
    for case_name in good beside_exe none empty text id3 fifo damaged zeros_after no_device; do
      rm -rf show; mkdir show; cp -r "$release/shaders" show/
      driver=dummy
      run=$exe
      start=203000
      keys=""
      end_s=20
      case $case_name in
        good) cp "$release/music.mp3" show/; expect="" ;;
        beside_exe) run=$built; expect="" ;;
        none) expect=$(silent "cannot play music.mp3 (not found in the working directory .*/show, the executable.s folder .*/bin or the data folder /.*)") ;;
        empty) cp empty.mp3 show/music.mp3; expect=$(silent "cannot play music.mp3") ;;
        text) cp text.mp3 show/music.mp3; expect=$(silent "cannot play music.mp3") ;;
        id3) cp id3.mp3 show/music.mp3; expect=$(silent "cannot play music.mp3") ;;
        fifo) mkfifo show/music.mp3; expect=$(silent "cannot play music.mp3") ;;
        damaged) cp damaged.mp3 show/music.mp3
                 expect="^vorlanth: warning: only the first 0\.[0-9] s of music.mp3 play (not MP3 after its frames)\$" ;;
        # Seeks must not walk the zeros: the start, and a Right press about
        # 197000 ms, after which the show ends in 3 s (8 s without the press).
        zeros_after) cp --sparse=always zeros.mp3 show/music.mp3; start=196000; keys=Right; end_s=6
                     expect="^vorlanth: warning: only the first 2\.0 s of music.mp3 play (not MP3 after its frames)\$" ;;
        no_device) cp "$release/music.mp3" show/; driver=no-such-device; expect=$(silent "no audio device") ;;
      esac
      (cd show && SDL_AUDIODRIVER=$driver exec "$run" --window --start $start 2> ../err.txt) &
      pid=$!
      # On a loaded machine the first frame of a short run may come so late
      # that it is the last: an end before the frame-rate title is no fault,
      # unless keys are to be pressed.
      if ! wait_for_frames $pid 20 && { [ -n "$keys" ] || kill -0 $pid 2>/dev/null; }; then
        kill $pid 2>/dev/null
        fail "$why"
      fi
      if [ -n "$keys" ]; then
        timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null
        xdotool key --window "$win" $keys
      fi
      wait_for_end $pid $end_s || { kill $pid; fail "did not end by itself within $end_s s"; }
      [ $end_status -eq 0 ] || fail "exit status $end_status"
      count=$(grep -c . err.txt)
      if [ -z "$expect" ]; then
        [ "$count" -eq 0 ] || fail "a message with good music"
      else
        [ "$count" -eq 1 ] || fail "$count lines, expected one"
        grep -q "$expect" err.txt || fail "expected: $expect"
      fi
      echo "ok: $case_name: played to the end, exit 0, $(cat err.txt)"
    done
  ' "$exe" "$release" "$built" ;;

display)
  # No display named, and a named X11 display with no server behind it (the
  # line names it).
  for case_name in fullscreen window dead-x11; do
    args=""; [ "$case_name" = fullscreen ] || args="--window"
    x11=(-u DISPLAY); [ "$case_name" = dead-x11 ] && x11=(DISPLAY=:1234)
    # shellcheck disable=SC2086
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${x11[@]}" timeout 30 "$exe" $args 2> err.txt
    status=$?
    [ $status -ne 124 ] || fail "hung without a display"
    [ $status -eq 1 ] || fail "exit status $status"
    [ "$(lines err.txt)" -eq 1 ] || fail "not exactly one line"
    grep -q "^vorlanth: no display" err.txt || fail "does not say there is no display"
    [ "$case_name" != dead-x11 ] || grep -q "X11 display :1234 did not answer" err.txt ||
      fail "does not name the display that did not answer"
    grep -q -- "--still" err.txt && grep -q -- "--capture" err.txt || fail "names no way out"
    echo "ok: $case_name: exit 1, $(cat err.txt)"
  done
  # What still works without a display: a still.
  case_name=still
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$exe" --still 1000 a.png 2> err.txt ||
    fail "a still needs a display"
  file a.png | grep -q "PNG image data, 800 x 600" || fail "no PNG"
  echo "ok: a still renders without a display" ;;

times)
  for args in "--start 99999999999999999999" "--start soon" "--start 205001" "--start +5" \
              "--start 1.5" "--start" "--still 205001 a.png" "--still 0x10 a.png" \
              "--still 100" "--still '' a.png" "--start -0"; do
    case_name=$args
    eval "set -- $args"
    "$exe" "$@" > out.txt 2> err.txt
    status=$?
    [ $status -eq 2 ] || fail "exit status $status"
    head -n 1 err.txt | grep -q "^vorlanth: --st" || fail "no one-line error about the option"
    grep -q "^usage: vorlanth" err.txt || fail "no usage"
    [ ! -e a.png ] || fail "wrote a picture"
    [ ! -s out.txt ] || fail "wrote to standard output"
    echo "ok: $args: exit 2, $(head -n 1 err.txt)"
  done ;;

ffmpeg)
  # One that leaves with success without reading a byte, one killed by a
  # signal after the first frame.
  printf '#!/bin/sh\nexit 0\n' > leaving_ffmpeg
  printf '#!/bin/sh\nhead -c 1920000 > /dev/null\nkill -KILL $$\n' > killed_ffmpeg
  chmod +x leaving_ffmpeg killed_ffmpeg
  for case_name in leaving killed; do
    case $case_name in
      leaving) expect="the capture failed: ffmpeg stopped reading frames" ;;
      killed) expect="the capture failed: ffmpeg was killed by signal 9" ;;
    esac
    VORLANTH_FFMPEG=./${case_name}_ffmpeg timeout 60 "$exe" --capture out.mp4 --fps 30 --to 5000 \
      2> err.txt
    status=$?
    [ $status -ne 124 ] || fail "hung"
    [ $status -eq 1 ] || fail "exit status $status"
    [ "$(tail -n 1 err.txt)" = "vorlanth: $expect" ] || fail "expected '$expect'"
    echo "ok: $case_name: exit 1, $expect"
  done ;;

xlib)
  # The window destroyed under the show (xdotool windowclose), and an X
  # server whose 16-bit visuals the GL context cannot use.
  mkdir show && cp -r "$release/shaders" show/
  cat > closing.sh <<'SH'
#!/bin/bash
"$1" --window --start 100000 2> err.txt &
pid=$!
for _ in $(seq 50); do wid=$(xdotool search --pid $pid 2>/dev/null | head -n 1); [ -n "$wid" ] && break; sleep 0.2; done
sleep 1
xdotool windowclose "$wid"
wait $pid
echo $? > status.txt
SH
  chmod +x closing.sh
  for case_name in windowclose depth16; do
    cd show
    case $case_name in
      windowclose) SDL_AUDIODRIVER=dummy timeout 60 "$virtual_display" 1024x768x24 ../closing.sh "$exe"
                   status=$(cat status.txt) ;;
      depth16) SDL_AUDIODRIVER=dummy timeout 60 "$virtual_display" 1024x768x16 "$exe" --window --start 204000 \
                 2> err.txt
               status=$? ;;
    esac
    mv err.txt ../err.txt; cd ..
    [ "$status" -eq 1 ] || fail "exit status $status"
    grep -q "^vorlanth: the X server refused a request (.*); the show stops$" err.txt || fail "no line of ours"
    [ "$(grep -c "^vorlanth: the X server" err.txt)" -eq 1 ] || fail "more than one X line"
    grep -q -v "^vorlanth: " err.txt && fail "lines not ours"
    echo "ok: $case_name: exit 1, $(grep "X server" err.txt)"
  done ;;

*) fail "unknown group" ;;
esac
