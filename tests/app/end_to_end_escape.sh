#!/usr/bin/env bash
# Starts the real program in a window under Xvfb, waits until a frame has been
# presented (the title becomes the frame-rate number), sends Escape and expects
# exit status 0 within a few seconds.
set -u
exe=$1
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$0" --window 2>stderr.txt &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win=$(xdotool search --name "^[0-9]+$" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    if ! kill -0 $pid 2>/dev/null; then echo "the program ended early"; cat stderr.txt; exit 1; fi
    sleep 0.2
  done
  if [ -z "$win" ]; then echo "no frame-rate title within 20 s"; kill $pid; cat stderr.txt; exit 1; fi
  echo "title after the first second: $(xdotool getwindowname "$win")"
  xdotool key --window "$win" Escape 2>/dev/null
  for _ in $(seq 1 50); do
    if ! kill -0 $pid 2>/dev/null; then
      wait $pid; status=$?
      echo "exit status $status"
      [ $status -eq 0 ] || cat stderr.txt
      exit $status
    fi
    sleep 0.1
  done
  echo "still running 5 s after Escape"; kill -9 $pid; exit 1
' "$exe"
