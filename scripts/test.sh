#!/usr/bin/env bash
# Sets up (every package, tests and benchmarks included), builds everything and
# runs the whole test suite through CTest. Arguments go to ctest (for example
# -R capture). Shares the build tree build/main with scripts/play.sh.
# VORLANTH_WERROR=ON in the environment makes every warning an error (CI).
#
# Tests that run for minutes write their latest progress line to a file in
# $VORLANTH_TEST_PROGRESS; while CTest runs, this script shows those lines
# every 30 seconds, so a long test is never a long silence.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/main
began=$SECONDS
"$top/scripts/setup.sh" test
set_up=$SECONDS
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANTH_TESTS=ON -DVORLANTH_BENCH=ON \
  -DVORLANTH_WERROR="${VORLANTH_WERROR:-OFF}"
cmake --build "$build" -j"$(nproc)"
built=$SECONDS

export VORLANTH_TEST_PROGRESS=$build/Testing/progress
rm -rf "$VORLANTH_TEST_PROGRESS"
mkdir -p "$VORLANTH_TEST_PROGRESS"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@" &
ctest_pid=$!
trap 'kill $ctest_pid 2>/dev/null' INT TERM
shown=$SECONDS
while kill -0 $ctest_pid 2>/dev/null; do
  sleep 2
  if [ $((SECONDS - shown)) -ge 30 ]; then
    shown=$SECONDS
    for f in "$VORLANTH_TEST_PROGRESS"/*; do
      line=$(tail -n 1 "$f" 2>/dev/null || true)
      if [ -n "$line" ]; then echo "test.sh: still running $(basename "$f"): $line"; fi
    done
  fi
done
status=0
wait $ctest_pid || status=$?
echo "test.sh: setup $((set_up - began)) s, build $((built - set_up)) s, tests $((SECONDS - built)) s" >&2
exit $status
