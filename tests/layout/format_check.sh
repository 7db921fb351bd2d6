#!/usr/bin/env bash
# format_check.sh SOURCE_DIR: every C++ source of the repository follows
# .clang-format; prints the files that do not, and how to fix them.
set -u
cd "$1" || exit 2
# Build trees may sit inside the repository (build/); their generated sources are not ours.
mapfile -t files < <(find . \( -path ./build -o -path ./.git \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no sources found"; exit 1; }
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" > /dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not laid out as .clang-format says: %s\n' "${bad[@]}"
  echo "fix with: clang-format -i ${bad[*]}"
  exit 1
fi
echo "${#files[@]} sources follow .clang-format"
