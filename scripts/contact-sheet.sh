#!/usr/bin/env bash
# Renders one still per scene window and tiles them, each under its time and
# title, into one PNG: a look at the whole show on one page. A window's still
# lies half a second past the whole second at or before its middle: clear of
# the flashes, which start on whole seconds and last at most 300 ms.
#
#   scripts/contact-sheet.sh OUT.png [RELEASE_DIR] [WxH]
#
# The windows and their titles are read from demo/show_schedule.h, the one
# table the timeline draws from. RELEASE_DIR defaults to build/main/release
# (the program, its shaders and music); WxH is each still's size (default
# 320x240, a 4:3 size the program accepts). The sheet is written to a
# temporary file beside OUT.png and renamed over it only when it is whole.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || [ $# -gt 3 ]; then
  echo "usage: $0 OUT.png [RELEASE_DIR] [WxH]" >&2
  exit 2
fi
out=$1
release=${2:-$top/build/main/release}
size=${3:-320x240}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
columns=5
[ -x "$release/vorlanth" ] || {
  echo "contact-sheet: no program at $release/vorlanth (build the release folder first)" >&2
  exit 1
}
[ -r "$font" ] || {
  echo "contact-sheet: no font at $font (Debian's fonts-dejavu-core)" >&2
  exit 1
}
out_dir=$(dirname -- "$out")
if [ -d "$out" ]; then
  echo "contact-sheet: $out is a folder, not a file name" >&2
  exit 1
fi
if [ ! -d "$out_dir" ] || [ ! -w "$out_dir" ]; then
  echo "contact-sheet: cannot write into $out_dir" >&2
  exit 1
fi

work=$(mktemp -d)
partial=""
cleanup() {
  rm -rf -- "$work"
  [ -z "$partial" ] || rm -f -- "$partial"
}
trap cleanup EXIT

# Each row of kSceneWindows begins "{start, end, inclusive, "title"": flatten
# the table onto one line and pick those four fields out of every row.
windows=$(sed -n '/kSceneWindows\[\] = {/,/^};/p' "$top/demo/show_schedule.h" | tr '\n' ' ' |
  grep -oE '\{ *[0-9]+, *[0-9]+, *(true|false), *"[^"]*"' |
  sed -E 's/\{ *([0-9]+), *([0-9]+), *(true|false), *"([^"]*)"/\1 \2 \4/')
[ -n "$windows" ] || {
  echo "contact-sheet: no scene windows found in demo/show_schedule.h" >&2
  exit 1
}

stills=()
n=0
while read -r start end title; do
  n=$((n + 1))
  ms=$(((start + end) / 2 / 1000 * 1000 + 500))
  name=$(printf '%s/still_%02d.png' "$work" "$n")
  stills+=(--still "$ms" "$name")
  label=$(printf '%s/label_%02d.txt' "$work" "$n")
  printf '%d  %d.%d s  %s' "$n" $((ms / 1000)) $((ms % 1000 / 100)) "$title" >"$label"
done <<<"$windows"

(cd "$release" && ./vorlanth "${stills[@]}" --size "$size")

# A band under each still carries its label (read from a file, so no title
# is ever parsed as filter syntax); then the stills are tiled in rows.
for ((i = 1; i <= n; ++i)); do
  ffmpeg -v error -y -i "$(printf '%s/still_%02d.png' "$work" "$i")" \
    -vf "pad=iw:ih+24:0:0:black,drawtext=fontfile=$font:textfile=$(printf '%s/label_%02d.txt' "$work" "$i"):fontcolor=white:fontsize=14:x=6:y=h-19" \
    "$(printf '%s/tile_%02d.png' "$work" "$i")"
done
rows=$(((n + columns - 1) / columns))
partial=$(mktemp "$out_dir/.contact-sheet.XXXXXX.png")
ffmpeg -v error -y -start_number 1 -i "$work/tile_%02d.png" \
  -vf "tile=${columns}x${rows}:padding=4:color=0x202020" -frames:v 1 -update 1 "$partial"
chmod 644 -- "$partial"
mv -f -- "$partial" "$out"
partial=""
echo "contact-sheet: $n windows into $out"
