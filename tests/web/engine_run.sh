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
top=$(cd "$(dirname "$0")/../.." && pwd)
case $engine in
  chromium) exec "$@" ;;
  firefox) tools="firefox-esr:firefox-esr" ;;
  webkit) tools="WebKitWebDriver:webkit2gtk-driver" ;;
  *) echo "engine_run.sh: no engine $engine (chromium, firefox or webkit)" >&2; exit 2 ;;
esac
for entry in $tools pulseaudio:pulseaudio xvfb-run:xvfb; do
  if ! command -v "${entry%%:*}" >/dev/null 2>&1; then
    echo "skipped: ${entry%%:*} (Debian's ${entry#*:}) is not installed (scripts/setup.sh test installs it)"
    exit 77
  fi
done
run=$(mktemp -d "${TMPDIR:-/tmp}/vorlanth-$engine.XXXXXX")
pulse=
stop() {
  [ -z "$pulse" ] || { kill "$pulse" 2>/dev/null; wait "$pulse" 2>/dev/null || true; }
  rm -rf "$run"
}
trap stop EXIT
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
"$top/scripts/lib/virtual-display.sh" 1280x1024x24 "$@"
