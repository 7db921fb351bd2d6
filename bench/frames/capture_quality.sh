#!/usr/bin/env bash
# The capture's two qualities, fast and share, side by side:
#   encode   FRAMES (a lossless capture of FROM..TO, `vorlanth --capture
#            FRAMES.nut`) encoded both ways with the music (--frames-from):
#            the encode's time as the program prints it, the file's size with
#            its video and audio apart, and PSNR and SSIM of the decoded
#            frames against the lossless ones;
#   capture  real captures of FROM..TO both ways (drawing and encoding, as a
#            user runs it); the range is cut into SEGMENTS of whole seconds,
#            each run both ways back to back, fast first in every other one,
#            so that the machine's drift over minutes falls on both alike;
#            EXT is the container (mp4, the default, or webm: VP9 at its
#            real-time speed for fast, its good quality for share).
# PROGRAM is vorlanth (the one of a release folder, which finds its music and
# shaders beside it).
#   bench/frames/capture_quality.sh encode PROGRAM FRAMES [FROM TO]
#   bench/frames/capture_quality.sh capture PROGRAM FROM TO [SEGMENTS [EXT]]
set -eu
mode=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Captures into $work/QUALITY.EXT; prints the seconds the program took.
ext=mp4
capture() {
  local quality=$1
  shift
  "$program" --capture "$work/$quality.$ext" --quality "$quality" "$@" 2> "$work/err" ||
    { echo "the $quality capture failed: $(tail -n 1 "$work/err")" >&2; exit 1; }
  sed -n 's/^vorlanth: wrote .* frames in \([0-9.]*\) s.*/\1/p' "$work/err"
}
# Bytes of one kind of stream (v or a) of a file.
stream_bytes() {
  ffprobe -v error -select_streams "$1" -show_entries packet=size -of csv=p=0 "file:$2" |
    awk '{ s += $1 } END { print s + 0 }'
}

case $mode in
encode)
  frames=$3
  from=${4:-0} to=${5:-205000}
  echo "quality | encode s | file MB | video MB | audio MB | PSNR dB | SSIM"
  for quality in fast share; do
    seconds=$(capture "$quality" --from "$from" --to "$to" --frames-from "$frames")
    file=$work/$quality.mp4
    # Frames are paired by their number: a join of parts made by ffmpeg's
    # concat can carry a timestamp a hair off at each seam, which would pair
    # every later frame with its neighbour.
    scores=$(ffmpeg -hide_banner -nostats -i "file:$file" -i "file:$frames" -lavfi \
               "[0:v]setpts=N/FRAME_RATE/TB,split[a][b];[1:v]setpts=N/FRAME_RATE/TB,split[c][d];[a][c]psnr;[b][d]ssim" \
               -f null - 2>&1)
    psnr=$(sed -n 's/.*PSNR .* average:\([0-9.]*\).*/\1/p' <<< "$scores")
    ssim=$(sed -n 's/.*SSIM .* All:\([0-9.]*\).*/\1/p' <<< "$scores")
    awk -v q="$quality" -v t="$seconds" -v f="$(stat -c %s "$file")" -v v="$(stream_bytes v "$file")" \
        -v a="$(stream_bytes a "$file")" -v p="$psnr" -v s="$ssim" \
        'BEGIN { printf "%s | %.1f | %.2f | %.2f | %.2f | %.2f | %.4f\n", q, t, f / 1e6, v / 1e6, a / 1e6, p, s }'
    rm -f "$file"
  done ;;
capture)
  from=$3 to=$4 segments=${5:-1} ext=${6:-mp4}
  length=$(( ( (to - from) / segments + 999 ) / 1000 * 1000 ))
  fast=0 share=0 j=0
  for ((start = from; start < to; start += length)); do
    end=$(( start + length < to ? start + length - 1 : to ))  # the last one ends on TO
    order="fast share"
    [ $(( j % 2 )) -eq 0 ] || order="share fast"
    for quality in $order; do
      seconds=$(capture "$quality" --from "$start" --to "$end")
      echo "$start..$end $quality: $seconds s, $(stat -c %s "$work/$quality.$ext") bytes"
      if [ "$quality" = fast ]; then fast=$(awk -v a=$fast -v b="$seconds" 'BEGIN { print a + b }')
      else share=$(awk -v a=$share -v b="$seconds" 'BEGIN { print a + b }'); fi
    done
    j=$(( j + 1 ))
  done
  awk -v f="$fast" -v s="$share" 'BEGIN {
    printf "capture %s..%s (.%s): fast %.1f s, share %.1f s, share takes %.2fx as long\n", "'"$from"'", "'"$to"'", "'"$ext"'", f, s, s / f }' ;;
*) echo "usage: capture_quality.sh encode|capture PROGRAM ..." >&2; exit 2 ;;
esac
