# Shell functions for the tests that drive the real program in a window under
# Xvfb (source this file; xdotool must be installed):
#
#   wait_for_frames PID SECONDS   sets win to the window whose title has become
#                                 a frame rate, "Vorlanth — 60 fps" (the show has drawn for
#                                 a second); 1 with the reason in why when PID
#                                 ended first or no such title came in time
#   wait_for_show PID SECONDS     as wait_for_frames, then waits up to 10 s more
#                                 for the show's own frames: the loading picture
#                                 sets a frame-rate title too
#   settled_grab COMPARE OUT XWD_ARGS...
#                                 grabs with xwd into OUT until two grabs 0.3 s
#                                 apart are the same (COMPARE is grab_compare:
#                                 a paused picture has settled) or takes the
#                                 last of ten; 1 when xwd fails
#   wait_for_end PID SECONDS      reaps PID and sets end_status once it has
#                                 ended; 1 while it still runs after SECONDS
#   escape_test FRAMES_S END_S COMMAND...
#                                 runs COMMAND (its standard error to
#                                 stderr.txt), waits FRAMES_S seconds at most
#                                 for its frames, gives its window the focus,
#                                 sends Escape and returns the program's exit
#                                 status; 1 with a line when it shows no frames
#                                 or still runs END_S seconds after Escape

# The title is UTF-8 ("Vorlanth — 60 fps"), which xdotool's name lookups do
# not decode; xwininfo does.
show_title() { xwininfo -id "$1" 2>/dev/null | sed -nE 's/^xwininfo: Window id: 0x[0-9a-f]+ "(.*)"$/\1/p'; }
frame_rate_window() {
  local id
  id=$(xwininfo -root -tree 2>/dev/null | sed -nE 's/^ *(0x[0-9a-f]+) "Vorlanth — [0-9]+ fps".*/\1/p' | head -n 1)
  [ -n "$id" ] && echo $((id))
}

wait_for_frames() {
  local pid=$1 seconds=$2 _
  win=""
  for _ in $(seq 1 $((seconds * 5))); do
    win=$(frame_rate_window)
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

wait_for_show() {
  local _
  wait_for_frames "$@" || return 1
  # The show's frames set the next title a second after loading.
  xdotool set_window --name loading "$win"
  for _ in $(seq 1 100); do
    show_title "$win" | grep -qE "^Vorlanth — [0-9]+ fps$" && return 0
    sleep 0.1
  done
  why="no frame-rate title after loading"
  return 1
}

# Keys are read between frames, and a loaded machine may draw few frames a
# second: a grab waits until the picture holds.
settled_grab() {
  local compare=$1 out=$2 _
  shift 2
  xwd -silent "$@" -out "$out" || return 1
  for _ in $(seq 1 10); do
    sleep 0.3
    xwd -silent "$@" -out "$out.next" || return 1
    "$compare" same "$out" "$out.next" >/dev/null && break
    mv "$out.next" "$out"
  done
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
  echo "title after the first second: $(show_title "$win")"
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
