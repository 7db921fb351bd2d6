#!/usr/bin/env bash
# Plays the show live in an 800x600 window under Xvfb to its own end and
# samples the program's resident memory once a second. Reports the exit
# status, the peak (VmHWM), the resident size once start-up is over and at the
# end, and the growth in between.
#   scripts/live_memory.sh [--exe EXE] [--start MS] [--max-growth-kb KB]
# EXE defaults to build/main/release/vorlanth; the show runs in its
# folder (music.mp3, shaders/). With --max-growth-kb the script fails when the
# memory grows by more than that after start-up.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
exe=$top/build/main/release/vorlanth
start=0
max_growth=""
while [ $# -gt 0 ]; do
  case $1 in
    --exe) exe=$2; shift 2 ;;
    --start) start=$2; shift 2 ;;
    --max-growth-kb) max_growth=$2; shift 2 ;;
    *) echo "usage: $0 [--exe EXE] [--start MS] [--max-growth-kb KB]"; exit 2 ;;
  esac
done
exe=$(readlink -f "$exe")
[ -x "$exe" ] || { echo "no program at $exe"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export work

cd "$(dirname "$exe")"
"$top/scripts/lib/virtual-display.sh" 1024x768x24 bash -c '
  exe=$0 start=$1 max_growth=$2
  began=$(date +%s.%N)
  "$exe" --window --start "$start" 2> "$work/err.txt" &
  pid=$!
  # Start-up is over a few seconds after the title shows the first frame-rate
  # number: on a loaded machine the loading screen itself runs long enough to
  # show one, while the packs are still being uploaded.
  ready=""
  rss_ready="" rss_end="" peak="" rss_min="" rss_max=""
  samples=0
  while kill -0 $pid 2>/dev/null; do
    status_file=/proc/$pid/status
    rss=$(awk "/^VmRSS:/ {print \$2}" $status_file 2>/dev/null)
    hwm=$(awk "/^VmHWM:/ {print \$2}" $status_file 2>/dev/null)
    if [ -n "$rss" ]; then
      peak=$hwm
      if [ -z "$ready" ] && xwininfo -root -tree 2>/dev/null | grep -qE "\"Vorlanth — [0-9]+ fps\""; then
        ready=$(date +%s.%N)
      elif [ -n "$ready" ] && [ "$(date +%s)" -ge $(( ${ready%.*} + 5 )) ]; then
        # The first sample five seconds after the first readout is the base line.
        [ -n "$rss_ready" ] || rss_ready=$rss
        rss_end=$rss
        samples=$((samples + 1))
        [ -z "$rss_min" ] || [ "$rss" -lt "$rss_min" ] && rss_min=$rss
        [ -z "$rss_max" ] || [ "$rss" -gt "$rss_max" ] && rss_max=$rss
        echo "$(date +%s) $rss" >> "$work/samples.txt"
      fi
    fi
    sleep 1
  done
  wait $pid; status=$?
  ended=$(date +%s.%N)
  echo "exit status: $status"
  awk -v b="$began" -v r="${ready:-$ended}" -v e="$ended" \
    "BEGIN { printf \"run time: %.1f s (start-up %.1f s)\\n\", e - b, r - b }"
  echo "stderr: $(tr "\n" " " < "$work/err.txt")"
  if [ -z "$rss_ready" ]; then echo "no sample after start-up"; exit 1; fi
  growth=$((rss_end - rss_ready))
  echo "peak resident (VmHWM): $peak kB"
  echo "resident after start-up: $rss_ready kB, at the end: $rss_end kB, growth: $growth kB"
  echo "resident after start-up ranged $rss_min to $rss_max kB over $samples samples"
  echo "resident every 20 samples (MB): $(awk "NR % 20 == 1 { printf \"%d \", \$2 / 1024 }" "$work/samples.txt")"
  [ $status -eq 0 ] || exit 1
  if [ -n "$max_growth" ] && [ $growth -gt "$max_growth" ]; then
    echo "FAIL: grew by $growth kB, more than $max_growth kB"
    exit 1
  fi
  exit 0
' "$exe" "$start" "$max_growth"
