#!/usr/bin/env bash
# The Debian package as a user gets it: sets up, builds the package, checks it
# with lintian (no error), installs it with apt-get and runs the installed show
# from / (not the build tree):
#   - a still of the lit ship: five shader programs linked from the installed
#     data folder, and the picture the committed reference shows (a still
#     drawn without shaders does not pass the same check);
#   - a capture of 150 to 152 s: its audio is the music from 150 s;
#   - man -w finds the manual page, desktop-file-validate passes on the entry,
#     the icons are 256x256 and 48x48.
# Needs root or sudo (apt-get). Run by ../shared/tools/fresh-debian on a new
# Debian 12 root, or on any Debian 12 machine (it installs the package there).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reference=$top/tests/capture/reference/still_78500.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install-check: FAIL: $*" >&2; exit 1; }
ok() { echo "install-check: ok: $*"; }
sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Building needs the play list; the checks below need the test list's ffmpeg,
# lintian, man-db and desktop-file-utils.
"$top/scripts/setup.sh" test
package=$("$top/scripts/package.sh" | tail -n 1)
ok "built $package"

# lintian fails on errors only; its warnings are shown.
lintian --fail-on error "$package" || fail "lintian reports errors"
ok "lintian: no error"

(cd "$(dirname "$package")" &&
   "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$(basename "$package")")
ok "installed: $(dpkg-query -W -f='${Package} ${Version}' vorlanth)"

cd /
# /usr/games is on every user's PATH in Debian, not on root's.
case ":$PATH:" in *:/usr/games:*) ;; *) PATH=$PATH:/usr/games ;; esac
[ "$(command -v vorlanth)" = /usr/games/vorlanth ] || fail "vorlanth is not /usr/games/vorlanth"

# psnr A B: the average PSNR (dB) of A, halved, against B (the references are
# halved the same way).
psnr() {
  ffmpeg -nostats -i "$1" -i "$2" -lavfi \
    "[0:v]scale=iw/2:ih/2:flags=area,format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr" \
    -f null - 2>&1 | sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p'
}

VORLANTH_SHADER_LOG=1 vorlanth --still 78500 /tmp/ship.png 2> "$work/ship.log" ||
  { cat "$work/ship.log"; fail "the still failed"; }
linked=$(grep -A1 -x 'Linking program' "$work/ship.log" | grep -cx 'Ok' || true)
[ "$linked" -eq 5 ] || { cat "$work/ship.log"; fail "$linked shader programs linked, expected 5"; }
grep '^loading shader ' "$work/ship.log" | grep -qv ' /usr/share/games/vorlanth/shaders/' &&
  fail "a shader read from elsewhere than /usr/share/games/vorlanth/shaders"
grep -q 'warning' "$work/ship.log" && { cat "$work/ship.log"; fail "a warning"; }
ok "5 shader programs linked from /usr/share/games/vorlanth/shaders"

# The same frame without shaders (an empty shaders folder in the working
# directory comes first): the check must tell the two apart.
mkdir "$work/unlit" "$work/unlit/shaders"
(cd "$work/unlit" && vorlanth --still 78500 unlit.png 2> /dev/null)
lit_db=$(psnr /tmp/ship.png "$reference")
unlit_db=$(psnr "$work/unlit/unlit.png" "$reference")
echo "install-check: PSNR against the reference: lit $lit_db dB, without shaders $unlit_db dB"
awk -v d="$lit_db" 'BEGIN { exit !(d == "inf" || d >= 40) }' || fail "the lit ship is not the reference picture"
awk -v d="$unlit_db" 'BEGIN { exit !(d < 30) }' || fail "the picture without shaders passes for the lit ship"
ok "the lit ship is in /tmp/ship.png"

vorlanth --capture /tmp/c.mp4 --from 150000 --to 152000 2> "$work/capture.log" ||
  { cat "$work/capture.log"; fail "the capture failed"; }
streams=$(ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 /tmp/c.mp4 | tr '\n' ' ')
echo "install-check: /tmp/c.mp4 streams: $streams"
case " $streams" in *",audio "*|*" audio,"*) ;; *) fail "no audio stream in /tmp/c.mp4" ;; esac
ffmpeg -v error -i /tmp/c.mp4 -map 0:a -f s16le -ac 2 "$work/got.raw"
ffmpeg -v error -ss 150.000 -t 2 -i /usr/share/games/vorlanth/music.mp3 -f s16le -ac 2 "$work/want.raw"
cmp -s -n "$(stat -c %s "$work/want.raw")" "$work/got.raw" "$work/want.raw" ||
  fail "the capture's audio is not the music from 150 s"
ok "the capture carries the music from 150 s"

page=$(man -w vorlanth) || fail "man -w does not find vorlanth"
[ "$page" = /usr/share/man/man6/vorlanth.6.gz ] || fail "man -w gives $page"
ok "man -w vorlanth: $page"

desktop-file-validate /usr/share/applications/vorlanth.desktop || fail "the desktop entry does not validate"
ok "desktop-file-validate passes on /usr/share/applications/vorlanth.desktop"

for size in 256 48; do
  file "/usr/share/icons/hicolor/${size}x${size}/apps/vorlanth.png" | grep -q "$size x $size" ||
    fail "no ${size}x${size} icon"
done
ok "icons 256x256 and 48x48 in the hicolor theme"
echo "install-check: all passed"
