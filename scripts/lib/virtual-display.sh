#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), for the tests and
# benchmarks that need a window on a machine without a screen:
#   virtual-display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
# The display number is the first free one; callers that may start at the same
# time share a lock (CTest's "xserver"). -noreset keeps the server as it is
# when its last client leaves: by default Xvfb then starts afresh, and a
# program that connects in that moment (the show starting just after a test's
# xdotool query) finds no display.
set -u
[ $# -ge 2 ] || { echo "usage: $0 WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]" >&2; exit 2; }
# No variable of its own: the caller's exported ones reach the command as they are.
exec xvfb-run -a -s "-screen 0 $1 -noreset" "${@:2}"
