#!/usr/bin/env bash
# Builds the Debian package: sets up, builds the release for the /usr prefix
# (the program keeps its data folder, /usr/share/games/vorlanth, from the
# build) and runs CPack. Prints the package's path on the last line.
#   scripts/package.sh [BUILD_DIR]    (default build/package)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/package}
"$top/scripts/setup.sh" play
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVORLANTH_TESTS=OFF -DVORLANTH_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^project(vorlanth VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
package=$build/vorlanth_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || { echo "package: $package was not made" >&2; exit 1; }
echo "$package"
