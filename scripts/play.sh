#!/usr/bin/env bash
# Sets up (the packages to build and play), builds the release folder and the
# tools (vklp, packtool, meshview, musicgen, flashcheck) and plays the show from it.
# Arguments go to the program (for example --window or --start 60000).
#
# Quiet unless something fails: one line a phase; a phase that fails shows
# what it printed (kept in build/main/play.log).
#
# The build tree build/main is shared with scripts/test.sh: whichever runs
# second builds only what the first did not (the program and its data are made
# once). A tree that play.sh configures first leaves the tests out, since their
# packages may not be there; test.sh turns them on in the same tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/main
mkdir -p "$build"
log=$build/play.log
: > "$log"
# phase NAME COMMAND...: runs the command into the log; on failure the end
# of the log and the status.
phase() {
  local name=$1 began=$SECONDS
  shift
  if ! "$@" >> "$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "play.sh: $name failed (all of it in $log)" >&2
    exit 1
  fi
  echo "play.sh: $name $((SECONDS - began)) s" >&2
}
phase setup "$top/scripts/setup.sh" play
options=()
[ -f "$build/CMakeCache.txt" ] || options=(-DVORLANTH_TESTS=OFF -DVORLANTH_BENCH=OFF)
phase configure cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
phase build cmake --build "$build" --target vorlanth_release vklp packtool meshview musicgen flashcheck -j"$(nproc)"
echo "play.sh: the show in $build/release, the tools in $build/tools/*/, the packs in $build/data/" >&2
cd "$build/release"
exec ./vorlanth "$@"
