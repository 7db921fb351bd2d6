#!/usr/bin/env bash
# Builds the Debian package: sets up, builds the release for the /usr prefix
# (the program keeps its data folder, /usr/share/games/vorlanth, from the
# build) with Debian's hardening flags, and runs CPack. Prints the package's
# path on the last line.
#   scripts/package.sh [--version VERSION] [BUILD_DIR]    (default build/package)
# --version gives the package another version than the project's (an older
# one is what an upgrade starts from); the program itself is the same.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage() { echo "usage: $0 [--version VERSION] [BUILD_DIR]" >&2; exit 2; }
version=""
build=$top/build/package
while [ $# -gt 0 ]; do
  case $1 in
    --version) [ $# -ge 2 ] || usage; version=$2; shift 2 ;;
    -*) usage ;;
    *) build=$1; shift ;;
  esac
done
# A Debian version: it becomes part of a file name and of the control file.
if [ -n "$version" ] && ! [[ $version =~ ^[0-9][A-Za-z0-9.+~]*$ ]]; then
  echo "package: --version $version is not a Debian version (a digit, then letters, digits and . + ~)" >&2
  exit 2
fi
"$top/scripts/setup.sh" play

# dpkg-buildflags with every hardening feature: PIE, relro and bind now,
# fortified functions, the stack protector and format checks. CMake does not
# read CPPFLAGS, so they go in front of the compiler flags; the prefix map is
# relative to the top folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
buildflag() { (cd "$top" && dpkg-buildflags --get "$1"); }
cppflags=$(buildflag CPPFLAGS)
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVORLANTH_TESTS=OFF -DVORLANTH_BENCH=OFF -DVORLANTH_PACKAGE_VERSION="$version" \
  -DCMAKE_C_FLAGS="$cppflags $(buildflag CFLAGS)" -DCMAKE_CXX_FLAGS="$cppflags $(buildflag CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(buildflag LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
[ -n "$version" ] || version=$(sed -n 's/^project(vorlanth VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
package=$build/vorlanth_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || { echo "package: $package was not made" >&2; exit 1; }
echo "$package"
