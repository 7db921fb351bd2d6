#!/usr/bin/env bash
# Starts the real program in a window under Xvfb, waits until a frame has been
# presented (the title becomes "Vorlanth — N fps"), sends Escape and expects
# exit status 0 within a few seconds.
set -u
exe=$1
export show_window=$(cd "$(dirname "$0")/../support" && pwd)/show_window.sh
virtual_display=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/virtual-display.sh
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"

"$virtual_display" 1024x768x24 bash -c 'source "$show_window" && escape_test 20 5 "$0" --window' "$exe"
