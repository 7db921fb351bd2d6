#!/usr/bin/env bash
# cmake --install into a scratch root (DESTDIR): every file where Debian and
# the desktop expect it, in the form they expect it.
#   install_layout.sh BUILD_DIR PREFIX
set -u
build=$1
prefix=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$root cmake --install "$build" > "$root.log" 2>&1 || { cat "$root.log"; fail "cmake --install"; }
rm -f "$root.log"
top=$root$prefix
data=$top/share/games/vorlanth

[ -x "$top/games/vorlanth" ] || fail "no executable in games/"
cmp -s "$data/music.mp3" "$build/release/music.mp3" || fail "no music in the data folder"
shaders=$(ls "$data/shaders" | wc -l)
[ "$shaders" -eq 10 ] || fail "$shaders shader files in the data folder, expected 10"
for f in "$build"/release/shaders/*; do
  cmp -s "$f" "$data/shaders/$(basename "$f")" || fail "$(basename "$f") differs from the scrambled file"
done
echo "ok: executable, music and 10 scrambled shaders"

entry=$top/share/applications/org.example.vorlanth.desktop
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx 'Exec=vorlanth' "$entry" || fail "the entry does not start the fullscreen show"
grep -qx 'Icon=vorlanth' "$entry" || fail "the entry names another icon"
echo "ok: the desktop entry validates and starts the show"

for size in 256 48; do
  icon=$top/share/icons/hicolor/${size}x${size}/apps/vorlanth.png
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon $size: $(file "$icon")"
done
echo "ok: icons of 256x256 and 48x48, PNG with alpha"

page=$top/share/man/man6/vorlanth.6.gz
gzip -t "$page" || fail "the manual page is not gzip"
rendered=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man cannot show the page"
echo "$rendered" | grep -q "$prefix/share/games/vorlanth" || fail "the page does not name the data folder"
echo "ok: the manual page in section 6 names the data folder"

for f in copyright changelog.gz; do
  [ -s "$top/share/doc/vorlanth/$f" ] || fail "no $f in share/doc/vorlanth"
done
echo "ok: copyright and changelog"
