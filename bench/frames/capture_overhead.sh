#!/usr/bin/env bash
# Capture against rendering the same frames without encoding, side by side in
# one run. Three ways of going through the frames of FROM..TO ms at FPS:
#   render   frame_bench renders them and reads every frame back (the frames
#            alone: no conversion, no pipe, no encoder);
#   discard  the program captures them into a stand-in ffmpeg that reads and
#            discards the frames (rendering, read-back, conversion to YUV,
#            writer thread and pipe; no encoding);
#   encode   the program captures them into ffmpeg (H.264 and the music, as
#            a user would).
# The range is cut into SEGMENTS whole seconds of show, and each segment runs
# the three ways back to back in a rotating order, so that the machine's
# drift over minutes falls on all three alike. The times are the ones the
# programs print (first frame to last, or to the finished file; loading left
# out), summed per round; the medians of the rounds are compared.
#   bench/frames/capture_overhead.sh RELEASE_DIR [FROM TO FPS ROUNDS SEGMENTS]
set -eu
release=$(cd "$1" && pwd)
from=${2:-0} to=${3:-205000} fps=${4:-10} rounds=${5:-2} segments=${6:-1}
bench=$release/../bench/frames/frame_bench
[ -x "$bench" ] || { echo "no $bench: build the frame_bench target"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nexec cat > /dev/null\n' > "$work/discard"
chmod +x "$work/discard"

# Seconds and frames of one way over [$1, $2], as "S N"; "" when it failed.
run() {
  case $1 in
    render) (cd "$release" && "$bench" --range "$2" "$3" --fps "$fps") 2> "$work/err" |
              sed -n 's/^rendered \([0-9]*\) frames .* in \([0-9.]*\) s:.*/\2 \1/p' ;;
    discard|encode)
      local ffmpeg=${VORLANTH_FFMPEG:-}
      [ "$1" = discard ] && ffmpeg=$work/discard
      (cd "$release" && VORLANTH_FFMPEG=$ffmpeg ./vorlanth --capture "$work/out.mp4" \
         --from "$2" --to "$3" --fps "$fps") 2> "$work/err" || true
      sed -n 's/^vorlanth: wrote .* (\([0-9]*\) frames in \([0-9.]*\) s.*/\2 \1/p' "$work/err" ;;
  esac
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Segments of whole seconds, so that every segment starts on the frame grid.
length=$(( ( (to - from) / segments + 999 ) / 1000 * 1000 ))
[ "$length" -gt 0 ] || length=$(( to - from + 1 ))
ways=(render discard encode)
declare -A all
for round in $(seq "$rounds"); do
  declare -A sum=([render]=0 [discard]=0 [encode]=0)
  frames=0 j=0
  for ((start = from; start < to; start += length)); do
    end=$(( start + length < to ? start + length - 1 : to ))  # the last one ends on TO
    for i in 0 1 2; do
      way=${ways[$(( (i + j + round) % 3 ))]}
      out=$(run "$way" "$start" "$end")
      [ -n "$out" ] || { echo "$way $start..$end failed:"; cat "$work/err"; exit 1; }
      sum[$way]=$(awk -v a="${sum[$way]}" -v b="${out% *}" 'BEGIN { print a + b }')
      [ "$way" = encode ] && frames=$(( frames + ${out#* } ))
    done
    j=$(( j + 1 ))
  done
  echo "round $round: render ${sum[render]} s, discard ${sum[discard]} s, encode ${sum[encode]} s"
  for way in "${ways[@]}"; do all[$way]="${all[$way]:-} ${sum[$way]}"; done
done
r=$(echo "${all[render]}" | median) p=$(echo "${all[discard]}" | median) e=$(echo "${all[encode]}" | median)
awk -v r="$r" -v p="$p" -v e="$e" -v n="$frames" -v fps="$fps" 'BEGIN {
  printf "%d frames at %d fps, medians: render %.1f s (%.1f fps), discard %.1f s, encode %.1f s (%.1f fps)\n",
         n, fps, r, n / r, p, e, n / e
  printf "capture slower than rendering the frames by %.1f %% (than the discarding capture by %.1f %%)\n",
         100 * (e / r - 1), 100 * (e / p - 1) }'
