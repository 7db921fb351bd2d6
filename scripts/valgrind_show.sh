#!/usr/bin/env bash
# The show offscreen under Valgrind's memcheck, at 10 frames a second: first a
# short stretch (0 to 10000 ms, 101 frames), then the whole show (0 to 205000
# ms, 2051 frames), each capturing into a stand-in ffmpeg that discards the
# frames. Passes when neither run has a memcheck error outside the documented
# suppressions (tests/reliability/valgrind.supp: Mesa, llvmpipe, LLVM, SDL and
# the X and EGL libraries' own findings) and the whole show loses no more
# memory than the short stretch: no leak grows with frames.
#   scripts/valgrind_show.sh [--exe EXE] [--to MS] [--size WxH] [--keep DIR]
# EXE defaults to build/main/release/vorlanth (run in its folder, for
# music.mp3 and shaders/). Too slow for every test run: at 800x600 memcheck
# takes 5 to 15 s a frame in the layered scenes, so the whole show at that size
# takes hours; --size 160x120 runs the same frames (every draw call and every
# line of the program's own code) with a 25th of the pixels to fill.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
exe=$top/build/main/release/vorlanth
whole_to=205000
size=800x600
logs=""
while [ $# -gt 0 ]; do
  case $1 in
    --exe) exe=$2; shift 2 ;;
    --to) whole_to=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --keep) logs=$2; shift 2 ;;
    *) echo "usage: $0 [--exe EXE] [--to MS] [--size WxH] [--keep DIR]"; exit 2 ;;
  esac
done
exe=$(readlink -f "$exe")
[ -x "$exe" ] || { echo "no program at $exe"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
logs=${logs:-$work}
mkdir -p "$logs"
printf '#!/bin/sh\nexec cat > /dev/null\n' > "$work/discard_ffmpeg"
chmod +x "$work/discard_ffmpeg"
export VORLANTH_FFMPEG=$work/discard_ffmpeg
# One rasteriser thread less to schedule: Valgrind runs threads one at a time.
export LP_NUM_THREADS=0
# Mesa's EGL and software driver libraries are unloaded with the context; what
# their globals still held would then count as lost, with no stack to say
# whose. Loaded up front they stay until exit (as in the sanitizer test).
preload=""
for lib in /usr/lib/*/libEGL_mesa.so.0 /usr/lib/*/dri/swrast_dri.so; do
  [ -e "$lib" ] && preload="$preload $lib"
done
export LD_PRELOAD="${preload# }"

cd "$(dirname "$exe")"
# Bytes lost at exit, definitely + indirectly + possibly, from a memcheck log.
lost_bytes() {
  awk '/(definitely|indirectly|possibly) lost:/ { gsub(",", "", $4); sum += $4 } END { print sum + 0 }' "$1"
}

run() {
  local name=$1 to=$2 log=$logs/$1.log
  local began; began=$(date +%s)
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite --num-callers=40 --track-origins=no \
    --suppressions="$top/tests/reliability/valgrind.supp" --gen-suppressions=all \
    --log-file="$log" \
    "$exe" --capture "$work/$name.raw" --fps 10 --to "$to" --size "$size" 2> "$logs/$name.stderr"
  local status=$?
  local errors; errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9,]*\) errors.*/\1/p' "$log" | tail -n 1)
  local frames; frames=$(sed -n 's/^vorlanth: wrote .* (\([0-9]*\) frames in .*$/\1/p' "$logs/$name.stderr")
  echo "$name: 0..$to ms at $size, ${frames:-no} frames, exit $status, memcheck errors: ${errors:-?}," \
       "lost at exit: $(lost_bytes "$log") bytes, $(( $(date +%s) - began )) s (log $log)"
  [ "$status" -eq 0 ] && [ "${errors:-1}" = 0 ]
}

ok=0
run short 10000 || ok=1
run whole "$whole_to" || ok=1
short_lost=$(lost_bytes "$logs/short.log")
whole_lost=$(lost_bytes "$logs/whole.log")
if [ "$whole_lost" -gt "$short_lost" ]; then
  echo "FAIL: the whole show lost $whole_lost bytes, the short stretch $short_lost"
  ok=1
fi
[ $ok -eq 0 ] && echo "ok: no memcheck error, no loss that grows with frames"
exit $ok
