#!/usr/bin/env bash
# cmake --install into a scratch root (DESTDIR) with the prefix /usr, where
# appstreamcli looks for it, then the AppStream metadata as a software centre
# reads it: appstreamcli validate-tree passes (it also
# finds the desktop entry the metadata launches), the component's id is the
# desktop entry's id, and its release is the package's version on the
# changelog's date.
#   metainfo_test.sh BUILD_DIR VERSION CHANGELOG
# Exit 77 (skipped, one line) where appstreamcli is not installed.
set -u
build=$1 version=$2 changelog=$3
fail() { echo "FAIL: $*"; exit 1; }
if ! command -v appstreamcli >/dev/null 2>&1; then
  echo "skipped: appstreamcli (appstream) is not installed"
  exit 77
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >"$root/install.log" 2>&1 || { cat "$root/install.log"; fail "cmake --install"; }
share=$root/usr/share

metainfo=("$share"/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "not one metainfo file in share/metainfo: ${metainfo[*]}"
appstreamcli validate-tree --strict --pedantic --no-net --explain "$root" || fail "appstreamcli validate-tree"
echo "ok: appstreamcli validate-tree passes"

id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "${metainfo[0]}")
[ "$(basename "${metainfo[0]}")" = "$id.metainfo.xml" ] || fail "the file $(basename "${metainfo[0]}") holds the id '$id'"
[ -f "$share/applications/$id.desktop" ] || fail "no desktop entry $id.desktop for the id '$id'"
grep -qx "  <launchable type=\"desktop-id\">$id.desktop</launchable>" "${metainfo[0]}" ||
  fail "the metainfo does not launch $id.desktop"
echo "ok: the id $id is the desktop entry's"

# The changelog's trailer: " -- NAME <MAIL>  Tue, 15 Dec 2026 12:00:00 +0000".
date=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)" +%F) || fail "no date in $changelog"
grep -q "<release version=\"$version\" date=\"$date\">" "${metainfo[0]}" ||
  fail "no release $version of $date: $(grep '<release ' "${metainfo[0]}")"
echo "ok: release $version of $date"
