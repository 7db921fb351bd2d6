#!/usr/bin/env bash
# Capture against rendering the same frames without encoding, side by side in
# one run: the program captures FROM..TO ms at FPS into ffmpeg (H.264 and the
# music, as a user would), and into a stand-in that reads and discards the
# frames (the same rendering, read-back, writer thread and pipe; no encoding),
# alternately, ROUNDS times each. Each run's time is the one the program
# prints at its end (first frame to finished file, loading left out).
#   bench/frames/capture_overhead.sh RELEASE_DIR [FROM TO FPS ROUNDS]
set -eu
release=$(cd "$1" && pwd)
from=${2:-0} to=${3:-205000} fps=${4:-10} rounds=${5:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nexec cat > /dev/null\n' > "$work/discard"
chmod +x "$work/discard"

# Seconds of one capture; "" when it failed.
capture() {
  (cd "$release" && ./vorlanth --capture "$work/out.mp4" --from "$from" --to "$to" --fps "$fps") 2> "$work/err" || true
  sed -n 's/^vorlanth: wrote .* frames in \([0-9.]*\) s.*/\1/p' "$work/err"
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

plain="" encoded=""
for round in $(seq "$rounds"); do
  p=$(VORLANTH_FFMPEG=$work/discard capture)
  e=$(capture)
  [ -n "$p" ] && [ -n "$e" ] || { echo "a capture failed:"; cat "$work/err"; exit 1; }
  echo "round $round: without encoding $p s, with encoding $e s"
  plain="$plain $p" encoded="$encoded $e"
done
p=$(echo "$plain" | median) e=$(echo "$encoded" | median)
frames=$(sed -n 's/^vorlanth: wrote .* (\([0-9]*\) frames in.*/\1/p' "$work/err")
awk -v p="$p" -v e="$e" -v n="$frames" -v fps="$fps" 'BEGIN {
  printf "%d frames at %d fps: without encoding %.1f s (%.1f fps), with encoding %.1f s (%.1f fps): capture slower by %.1f %%\n",
         n, fps, p, n / p, e, n / e, 100 * (e / p - 1) }'
