#!/usr/bin/env bash
# The committed report of the show's flashes against the frames of today:
# the report is made again and must be the same bytes.
#   flash_report_test.sh FLASHCHECK REPORT   (run from the release folder)
set -u
flashcheck=$1
committed=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$flashcheck" --show --size 200x150 --windows --report "$dir/flashes.md" || { echo "FAIL: flashcheck failed"; exit 1; }
if ! cmp -s "$dir/flashes.md" "$committed"; then
  diff -u "$committed" "$dir/flashes.md"
  echo "FAIL: $committed is not what the frames give now;" \
    "make it again with: cmake --build build/main --target flash_report"
  exit 1
fi
echo "ok: $committed is what the frames give"
