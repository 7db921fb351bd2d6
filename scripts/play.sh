#!/usr/bin/env bash
# Sets up, builds the release and plays the show from the release folder.
# Arguments go to the program (for example --window or --start 60000).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" play
cmake -S "$top" -B "$top/build/release-build" -DCMAKE_BUILD_TYPE=Release \
  -DVORLANTH_TESTS=OFF -DVORLANTH_BENCH=OFF >/dev/null
cmake --build "$top/build/release-build" --target vorlanth_release -j"$(nproc)"
cd "$top/build/release-build/release"
exec ./vorlanth "$@"
