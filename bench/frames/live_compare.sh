#!/usr/bin/env bash
# The live show's frame rate with each renderer, in a window under Xvfb at
# scale 1 on 2 cores (taskset -c 0,1, LP_NUM_THREADS=2): the middle of each
# scene window (demo/show_schedule.h; the end picture is too short to play
# SECONDS in), legacy then modern, each a show of its own that plays SECONDS
# seconds; the rate is the window title's count of the last full second. One
# Markdown row a window.
#   bench/frames/live_compare.sh EXE [SECONDS]
set -u
exe=$1
seconds=${2:-5}
virtual_display=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/virtual-display.sh
if [ -z "${DISPLAY:-}" ]; then exec "$virtual_display" 1024x768x24 "$0" "$@"; fi
middles="1000 11000 27250 43250 56000 63500 70500 78500 89000 100500 113000 129000 144500 155500
  165000 177500 190000 198500"
echo "| ms | legacy fps | modern fps |"
echo "|---|---|---|"
rate() {
  taskset -c 0,1 env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy "$exe" --window --scale 1 --renderer "$1" \
    --start "$2" 2> /dev/null &
  local pid=$!
  sleep "$seconds"
  local title
  # The title reads "Vorlanth — N fps".
  title=$(xdotool search --pid $pid --name ' fps$' getwindowname 2> /dev/null | head -1)
  kill $pid 2> /dev/null
  wait $pid 2> /dev/null
  local rate=${title% fps}
  rate=${rate##* }
  echo "${rate:-?}"
}
for ms in $middles; do
  echo "| $ms | $(rate legacy "$ms") | $(rate modern "$ms") |"
done
