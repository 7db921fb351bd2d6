#!/bin/sh
# sonogram.sh — draws a spectrogram of a rendered track (decoded by ffmpeg,
# drawn by sox), to look at the sections of the music against the picture.
#   tools/music/sonogram.sh build/<dir>/release/music.mp3 spectrogram.png
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 MUSIC.mp3 OUT.png" >&2
  exit 2
fi
wav=$(mktemp --suffix=.wav)
trap 'rm -f "$wav"' EXIT
ffmpeg -hide_banner -loglevel error -y -i "$1" "$wav"
sox "$wav" -n remix - spectrogram -x 1600 -y 400 -z 90 -t "$(basename "$1")" -o "$2"
