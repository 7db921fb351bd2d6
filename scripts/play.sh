#!/usr/bin/env bash
# Sets up (the packages to build and play), builds the release folder and plays
# the show from it. Arguments go to the program (for example --window or
# --start 60000).
#
# The build tree build/main is shared with scripts/test.sh: whichever runs
# second builds only what the first did not (the program and its data are made
# once). A tree that play.sh configures first leaves the tests out, since their
# packages may not be there; test.sh turns them on in the same tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/main
began=$SECONDS
"$top/scripts/setup.sh" play
set_up=$SECONDS
options=()
[ -f "$build/CMakeCache.txt" ] || options=(-DVORLANTH_TESTS=OFF -DVORLANTH_BENCH=OFF)
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build "$build" --target vorlanth_release -j"$(nproc)"
echo "play.sh: setup $((set_up - began)) s, build $((SECONDS - set_up)) s" >&2
cd "$build/release"
exec ./vorlanth "$@"
