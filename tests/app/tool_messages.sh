#!/usr/bin/env bash
# The tools' messages in the user's words: a file of another kind is named for
# what it is, a mesh name that is not there brings the nearest names, and
# meshview passes on no warning of the show's about shaders/.
#   tool_messages.sh BUILD_DIR PICTURE.png
set -u
build=$(readlink -f "$1")
picture=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # no shaders/ here
fail() { echo "FAIL: $*"; exit 1; }
# expect STATUS TEXT COMMAND...: the status, and one line on standard error
# holding TEXT (none at all for an empty TEXT).
expect() {
  local status=$1 text=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local got=$? err
  err=$(cat err.txt)
  [ "$got" -eq "$status" ] || fail "$*: status $got, expected $status: $err"
  [ "$(grep -c . err.txt)" -le 1 ] || fail "$*: more than one line: $err"
  [[ $err == *"$text"* ]] || fail "$*: '$err' lacks '$text'"
  [ -n "$text" ] || [ -z "$err" ] || fail "$*: said '$err'"
  echo "ok: $* -> ${err:-no message}"
}
: > empty
cp "$picture" ship.png
expect 1 "ship.png is not a texture pack or a mesh pack (a PNG picture)" "$build/tools/packtool/packtool" list ship.png
expect 1 "empty is not a texture pack or a mesh pack (an empty file)" "$build/tools/packtool/packtool" sheet empty o.png
expect 1 "ship.png is not a VKLP stream (a PNG picture)" "$build/tools/vklp/vklp" info ship.png
expect 1 "textures.pack is not a VKLP stream (it does not start with VKLP)" \
  "$build/tools/vklp/vklp" decode "$build/data/textures.pack" o.png
expect 1 'no mesh named "snowship" (names are exact, in upper case); the nearest: SNOWSHIP' \
  "$build/tools/meshview/meshview" snowship o.png
expect 0 "" "$build/tools/meshview/meshview" SNOWSHIP snowship.png
[ -s snowship.png ] || fail "meshview SNOWSHIP wrote no picture"
grep -q "^SNOWSHIP: " out.txt || fail "meshview SNOWSHIP said: $(cat out.txt)"
