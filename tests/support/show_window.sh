# Shell functions for the tests that drive the real program in a window under
# Xvfb (source this file; xdotool must be installed):
#
#   wait_for_frames PID SECONDS   sets win to the window whose title has become
#                                 the frame-rate number (the show has drawn for
#                                 a second); 1 with the reason in why when PID
#                                 ended first or no such title came in time
#   wait_for_end PID SECONDS      reaps PID and sets end_status once it has
#                                 ended; 1 while it still runs after SECONDS
#   escape_test FRAMES_S END_S COMMAND...
#                                 runs COMMAND (its standard error to
#                                 stderr.txt), waits FRAMES_S seconds at most
#                                 for its frames, gives its window the focus,
#                                 sends Escape and returns the program's exit
#                                 status; 1 with a line when it shows no frames
#                                 or still runs END_S seconds after Escape

wait_for_frames() {
  local pid=$1 seconds=$2 _
  win=""
  for _ in $(seq 1 $((seconds * 5))); do
    win=$(xdotool search --name "^[0-9]+$" 2>/dev/null | head -n 1)
    [ -n "$win" ] && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      why="the program ended early"
      return 1
    fi
    sleep 0.2
  done
  why="no frame-rate title within $seconds s"
  return 1
}

wait_for_end() {
  local pid=$1 seconds=$2 _
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      end_status=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

escape_test() {
  local frames_s=$1 end_s=$2 pid
  shift 2
  "$@" 2>stderr.txt &
  pid=$!
  if ! wait_for_frames $pid "$frames_s"; then
    echo "$why"
    kill $pid 2>/dev/null
    cat stderr.txt
    return 1
  fi
  echo "title after the first second: $(xdotool getwindowname "$win")"
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --window "$win" Escape 2>/dev/null
  if ! wait_for_end $pid "$end_s"; then
    echo "still running $end_s s after Escape"
    kill -9 $pid
    return 1
  fi
  echo "exit status $end_status"
  [ $end_status -eq 0 ] || cat stderr.txt
  return $end_status
}
