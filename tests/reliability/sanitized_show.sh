#!/usr/bin/env bash
# The whole show, every frame at 10 fps (0 to 205000 ms), rendered offscreen by
# a build with AddressSanitizer and UndefinedBehaviorSanitizer. The frames go
# to a stand-in ffmpeg that discards them, so no time is spent encoding. Passes
# only with exit status 0, every frame written and not one sanitizer report.
#   sanitized_show.sh EXE RELEASE_DIR [FPS]
set -u
exe=$(readlink -f "$1")
release=$(readlink -f "$2")
fps=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '#!/bin/sh\nexec cat > /dev/null\n' > "$work/discard_ffmpeg"
chmod +x "$work/discard_ffmpeg"

# Leaks are checked at exit. Mesa's EGL and software driver libraries are
# unloaded when the context goes; what their globals still point to would then
# look lost, with no stack to tell whose it was. Loaded up front they stay
# until exit, so the leak check sees through them like through every other
# library, and a report can only come from memory nobody holds.
preload=""
for lib in /usr/lib/*/libEGL_mesa.so.0 /usr/lib/*/dri/swrast_dri.so; do
  [ -e "$lib" ] && preload="$preload $lib"
done
export LD_PRELOAD="${preload# }"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export VORLANTH_FFMPEG="$work/discard_ffmpeg"

# The show reads music.mp3 and shaders/ from its working directory.
cd "$release"
start=$(date +%s)
"$exe" --capture "$work/show.raw" --fps "$fps" 2> "$work/stderr.txt" &
pid=$!
# The capture writes a progress line every few seconds; scripts/test.sh shows
# the latest while the suite runs.
progress=${VORLANTH_TEST_PROGRESS:+$VORLANTH_TEST_PROGRESS/sanitized_whole_show}
while kill -0 $pid 2>/dev/null; do
  [ -z "$progress" ] || grep '^vorlanth: frame' "$work/stderr.txt" | tail -n 1 > "$progress"
  sleep 2
done
wait $pid
status=$?
# Finished: the suite's progress lines no longer show it.
[ -z "$progress" ] || rm -f "$progress"
seconds=$(( $(date +%s) - start ))

fail() { echo "FAIL: $*"; tail -n 60 "$work/stderr.txt"; exit 1; }
if grep -E -q "AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer" \
     "$work/stderr.txt"; then
  fail "sanitizer report"
fi
[ "$status" -eq 0 ] || fail "exit status $status"
frames=$(sed -n 's/^vorlanth: wrote .* (\([0-9]*\) frames in .*$/\1/p' "$work/stderr.txt")
expected=$(( 205 * fps + 1 ))
[ "$frames" = "$expected" ] || fail "wrote '$frames' frames, expected $expected"
echo "ok: $frames frames at $fps fps under the sanitizers in $seconds s, no report"
