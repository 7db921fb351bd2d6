#!/usr/bin/env bash
# The Debian package as a user gets it: sets up, builds the package with
# Debian's hardening flags (and, from the same tree, the package of an older
# version), checks it with lintian -I --pedantic (no error, no hardening tag),
# installs it with apt-get and runs the installed show from / (not the build
# tree):
#   - a still of the lit ship: five shader programs linked from the installed
#     data folder, and the picture the committed reference shows (a still
#     drawn without shaders does not pass the same check);
#   - a capture of 150 to 152 s: its audio is the music from 150 s;
#   - man -w finds the manual page, desktop-file-validate passes on the entry,
#     appstreamcli validate on the AppStream metadata, whose id is the
#     entry's; the icons are 256x256 and 48x48; --version names the licence.
# Then the package's life: installed again over itself, removed, installed
# and purged (no file of it left behind, listed against dpkg -L), and
# installed as an upgrade over the older version, which it leaves installed.
# Needs root or sudo (apt-get). Run by ../shared/tools/fresh-debian on a new
# Debian 12 root, or on any Debian 12 machine (it installs the package there).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reference=$top/tests/capture/reference/still_78500.png
# The desktop entry's id, which the AppStream metadata shares (packaging/install.cmake).
app_id=org.example.vorlanth
# Everything the checks write goes into a folder of their own, removed at the
# end however the script ends: never a fixed name in /tmp (as root that
# replaced any file of the name, and it stayed).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
fail() { echo "install-check: FAIL: $*" >&2; exit 1; }
ok() { echo "install-check: ok: $*"; }
sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Building needs the play list; the checks below need the test list's ffmpeg,
# lintian, man-db, desktop-file-utils and appstream.
"$top/scripts/setup.sh" test
# The older package first: both come from one build tree, which ends on the
# current version, and only their packaging files differ.
previous_version=0.9.0
previous=$("$top/scripts/package.sh" --version "$previous_version" | tail -n 1)
package=$("$top/scripts/package.sh" | tail -n 1)
version=$(dpkg-deb -f "$package" Version)
ok "built $package, and $previous to upgrade from"

# Every tag lintian still shows is overridden in packaging/lintian-overrides
# or explained in docs/package.md; a hardening tag means the flags did not arrive.
lintian -I --pedantic --show-overrides --fail-on error,warning "$package" | tee "$work/lintian.txt" || fail "lintian reports errors or warnings"
grep ' hardening-' "$work/lintian.txt" && fail "lintian finds a hardening feature missing"
ok "lintian -I --pedantic: no error, no warning, no hardening tag"

# apt_install DEB [APT-GET OPTIONS...]
apt_install() {
  (cd "$(dirname "$1")" && "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
     apt-get install -y -q "${@:2}" "./$(basename "$1")") || fail "apt-get install $*"
}
installed_version() { dpkg-query -W -f='${db:Status-Abbrev}${Version}' vorlanth 2>/dev/null || true; }
# Every file the package installed is as the package has it.
check_files() {
  local changed
  changed=$("${sudo[@]}" dpkg --verify vorlanth) || fail "dpkg --verify vorlanth failed"
  [ -z "$changed" ] || fail "installed files differ from the package's: $changed"
}

apt_install "$package"
[ "$(installed_version)" = "ii $version" ] || fail "installed: $(installed_version), expected ii $version"
ok "installed: vorlanth $version"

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

VORLANTH_SHADER_LOG=1 vorlanth --still 78500 "$work/ship.png" 2> "$work/ship.log" ||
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
lit_db=$(psnr "$work/ship.png" "$reference")
unlit_db=$(psnr "$work/unlit/unlit.png" "$reference")
echo "install-check: PSNR against the reference: lit $lit_db dB, without shaders $unlit_db dB"
awk -v d="$lit_db" 'BEGIN { exit !(d == "inf" || d >= 40) }' || fail "the lit ship is not the reference picture"
awk -v d="$unlit_db" 'BEGIN { exit !(d < 30) }' || fail "the picture without shaders passes for the lit ship"
ok "the lit ship drawn from the installed data"

vorlanth --capture "$work/c.mp4" --from 150000 --to 152000 2> "$work/capture.log" ||
  { cat "$work/capture.log"; fail "the capture failed"; }
streams=$(ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 "$work/c.mp4" | tr '\n' ' ')
echo "install-check: the capture's streams: $streams"
case " $streams" in *",audio "*|*" audio,"*) ;; *) fail "no audio stream in the capture" ;; esac
ffmpeg -v error -i "$work/c.mp4" -map 0:a -f s16le -ac 2 "$work/got.raw"
ffmpeg -v error -ss 150.000 -t 2 -i /usr/share/games/vorlanth/music.mp3 -f s16le -ac 2 "$work/want.raw"
cmp -s -n "$(stat -c %s "$work/want.raw")" "$work/got.raw" "$work/want.raw" ||
  fail "the capture's audio is not the music from 150 s"
ok "the capture carries the music from 150 s"

page=$(man -w vorlanth) || fail "man -w does not find vorlanth"
[ "$page" = /usr/share/man/man6/vorlanth.6.gz ] || fail "man -w gives $page"
ok "man -w vorlanth: $page"

entry=/usr/share/applications/$app_id.desktop
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
ok "desktop-file-validate passes on $entry"

metainfo=/usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "the AppStream metadata does not validate"
grep -q "<id>$app_id</id>" "$metainfo" || fail "$metainfo does not have the entry's id $app_id"
grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo does not name the release $version"
ok "appstreamcli validate passes on $metainfo: id $app_id, release $version"

for size in 256 48; do
  file "/usr/share/icons/hicolor/${size}x${size}/apps/vorlanth.png" | grep -q "$size x $size" ||
    fail "no ${size}x${size} icon"
done
ok "icons 256x256 and 48x48 in the hicolor theme"

licence=$(vorlanth --version)
[ "$(head -n 1 <<<"$licence")" = "vorlanth $version" ] || fail "--version: $licence"
grep -q 'MIT licence' <<<"$licence" || fail "--version names no licence: $licence"
awk 'BEGIN { RS = "" } /^Files: \*\n/' /usr/share/doc/vorlanth/copyright | grep -qx 'License: Expat' ||
  fail "/usr/share/doc/vorlanth/copyright does not give the package the Expat licence"
ok "--version and /usr/share/doc/vorlanth/copyright: the MIT (Expat) licence"

# The same version again, over itself.
apt_install "$package" --reinstall
[ "$(installed_version)" = "ii $version" ] || fail "after --reinstall: $(installed_version)"
check_files
ok "installed again over itself: every file as the package has it"

# What of the package is still there: the paths dpkg -L gave while it was
# installed (a folder only where no other package has it too), and anything
# named after it in the places it installs to.
dpkg -L vorlanth | grep -vx '/\.' > "$work/files.txt"
leftovers() {
  local path
  while IFS= read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
    echo "$path"
  done < "$work/files.txt"
  for path in /usr/games /usr/share/games /usr/share/applications /usr/share/metainfo /usr/share/icons/hicolor \
    /usr/share/man/man6 /usr/share/doc /usr/share/lintian/overrides; do
    # A folder that went with the package is no leftover, and find would fail on it.
    [ ! -d "$path" ] || find "$path" -name '*vorlanth*'
  done
}
# The package has no configuration files, so a removal already leaves dpkg
# no record of it, and apt-get cannot purge a package from a file once it is
# gone: each of the two starts from the installed package.
for step in remove purge; do
  [ "$(installed_version)" = "ii $version" ] || apt_install "$package"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$step" -y -q vorlanth || fail "apt-get $step"
  left=$(leftovers | sort -u) || fail "cannot list what is left of the package"
  echo "install-check: left after apt-get $step: ${left:-none}"
  [ -z "$left" ] || fail "apt-get $step left files of the package behind"
  [ -z "$(installed_version | grep -v '^[up]n')" ] || fail "after apt-get $step dpkg still has vorlanth: $(installed_version)"
done
ok "apt-get remove, and purge: none of the $(wc -l < "$work/files.txt") paths of dpkg -L left behind"

# An upgrade from the older version.
apt_install "$previous"
[ "$(installed_version)" = "ii $previous_version" ] || fail "installed: $(installed_version), expected ii $previous_version"
apt_install "$package"
[ "$(installed_version)" = "ii $version" ] || fail "after the upgrade: $(installed_version)"
check_files
ok "upgraded from $previous_version to $version: every file as the package has it"
echo "install-check: all passed"
