#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite through CTest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build/test" -j"$(nproc)"
cd "$top/build/test"
ctest --output-on-failure -j"$(nproc)" "$@"
