#!/usr/bin/env bash
# Runs a command of the page's tests or benchmark in ENGINE's surroundings:
#   engine_run.sh ENGINE COMMAND [ARGUMENT...]
# chromium runs headless as it is. firefox (whose headless mode gives no
# WebGL) and webkit (WebKitWebDriver) run headed on a virtual X display of
# their own, with a PulseAudio server of their own whose one sink is the null
# sink: sound that plays in time without a device. Exit 77 (skipped, one
# line) where the engine is not installed.
set -euo pipefail
engine=$1
shift
case $engine in
  chromium) exec "$@" ;;
  firefox) tools="firefox-esr:firefox-esr" ;;
  webkit) tools="WebKitWebDriver:webkit2gtk-driver" ;;
  *) echo "engine_run.sh: no engine $engine (chromium, firefox or webkit)" >&2; exit 2 ;;
esac
for entry in $tools pulseaudio:pulseaudio Xvfb:xvfb; do
  if ! command -v "${entry%%:*}" >/dev/null 2>&1; then
    echo "skipped: ${entry%%:*} (Debian's ${entry#*:}) is not installed (scripts/setup.sh test installs it)"
    exit 77
  fi
done
run=$(mktemp -d "${TMPDIR:-/tmp}/vorlanth-$engine.XXXXXX")
pulse= xserver= command=
stop() {
  for child in $command $pulse $xserver; do
    kill "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  done
  rm -rf "$run"
}
trap stop EXIT
# A stop (CTest's time limit) ends the command and both servers too.
trap 'exit 143' TERM
trap 'exit 130' INT
# Its home and runtime folder are the run's own: nothing of the machine's
# sound setup is read or written.
HOME=$run XDG_RUNTIME_DIR=$run PULSE_RUNTIME_PATH=$run/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --use-pid-file=no --load="module-null-sink sink_name=null" \
  --load="module-native-protocol-unix socket=$run/native auth-anonymous=1" --log-target=stderr --log-level=error &
pulse=$!
for _ in $(seq 100); do
  [ -S "$run/native" ] && break
  kill -0 "$pulse" 2>/dev/null || { echo "engine_run.sh: PulseAudio did not start" >&2; exit 1; }
  sleep 0.1
done
[ -S "$run/native" ] || { echo "engine_run.sh: PulseAudio did not start within 10 s" >&2; exit 1; }
export PULSE_SERVER=unix:$run/native
# The X server picks a free display itself and names it once it listens
# (-displayfd), so engines' runs that start at once never share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
xserver=$!
for _ in $(seq 100); do
  [ -s "$run/display" ] && break
  kill -0 "$xserver" 2>/dev/null || { echo "engine_run.sh: Xvfb did not start: $(head -c 300 "$run/xvfb.log")" >&2; exit 1; }
  sleep 0.1
done
[ -s "$run/display" ] || { echo "engine_run.sh: Xvfb did not start within 10 s" >&2; exit 1; }
# In the background, so that a stop is handled at once, not when it ends.
DISPLAY=:$(head -n 1 "$run/display") "$@" &
command=$!
wait "$command"
