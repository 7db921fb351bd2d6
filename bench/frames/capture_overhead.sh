#!/usr/bin/env bash
# Capture against rendering the same frames without encoding, side by side in
# one run. Each round runs, one after the other:
#   render   frame_bench renders FROM..TO ms at FPS and reads every frame back
#            (the frames alone: no conversion, no pipe, no encoder);
#   discard  the program captures into a stand-in ffmpeg that reads and
#            discards the frames (rendering, read-back, conversion to YUV,
#            writer thread and pipe; no encoding);
#   encode   the program captures into ffmpeg (H.264 and the music, as a
#            user would).
# The capture times are the ones the program prints at its end (first frame
# to finished file, loading left out); the median of the rounds is compared.
#   bench/frames/capture_overhead.sh RELEASE_DIR [FROM TO FPS ROUNDS]
set -eu
release=$(cd "$1" && pwd)
from=${2:-0} to=${3:-205000} fps=${4:-10} rounds=${5:-2}
bench=$release/../bench/frames/frame_bench
[ -x "$bench" ] || { echo "no $bench: build the frame_bench target"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nexec cat > /dev/null\n' > "$work/discard"
chmod +x "$work/discard"

# Seconds of one capture; "" when it failed.
capture() {
  (cd "$release" && ./vorlanth --capture "$work/out.mp4" --from "$from" --to "$to" --fps "$fps") 2> "$work/err" || true
  sed -n 's/^vorlanth: wrote .* frames in \([0-9.]*\) s.*/\1/p' "$work/err"
}
render() {
  (cd "$release" && "$bench" --range "$from" "$to" --fps "$fps") 2> "$work/err" |
    sed -n 's/^rendered .* in \([0-9.]*\) s:.*/\1/p'
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

rendered="" plain="" encoded=""
for round in $(seq "$rounds"); do
  r=$(render)
  p=$(VORLANTH_FFMPEG=$work/discard capture)
  e=$(capture)
  [ -n "$r" ] && [ -n "$p" ] && [ -n "$e" ] || { echo "a run failed:"; cat "$work/err"; exit 1; }
  echo "round $round: render $r s, discard $p s, encode $e s"
  rendered="$rendered $r" plain="$plain $p" encoded="$encoded $e"
done
r=$(echo "$rendered" | median) p=$(echo "$plain" | median) e=$(echo "$encoded" | median)
frames=$(sed -n 's/^vorlanth: wrote .* (\([0-9]*\) frames in.*/\1/p' "$work/err")
awk -v r="$r" -v p="$p" -v e="$e" -v n="$frames" -v fps="$fps" 'BEGIN {
  printf "%d frames at %d fps, medians: render %.1f s (%.1f fps), discard %.1f s, encode %.1f s (%.1f fps)\n",
         n, fps, r, n / r, p, e, n / e
  printf "capture slower than rendering the frames by %.1f %% (than the discarding capture by %.1f %%)\n",
         100 * (e / r - 1), 100 * (e / p - 1) }'
