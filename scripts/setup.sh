#!/usr/bin/env bash
# Installs the Debian packages the project needs. Idempotent: when all are
# present it only checks and returns.
#   scripts/setup.sh [play|web|test]
# play: what building and playing the show needs (packages-play.txt).
# web: that and what building and serving the page needs (packages-web.txt).
# test (the default): all of that and what the tests and benchmarks need
# beyond it (packages-test.txt). Installs with apt-get as root, through sudo
# otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case ${1:-test} in
  play) lists=("$here/packages-play.txt") ;;
  web) lists=("$here/packages-play.txt" "$here/packages-web.txt") ;;
  test) lists=("$here/packages-play.txt" "$here/packages-web.txt" "$here/packages-test.txt") ;;
  *) echo "usage: $0 [play|web|test]" >&2; exit 2 ;;
esac
mapfile -t wanted < <(sed -e 's/#.*//' "${lists[@]}" | tr ' ' '\n' | grep -v '^$')

# What the installed packages provide counts as installed: a Node.js from
# another archive carries npm and conflicts with Debian's.
provided=" $(dpkg-query -W -f='${Status}\t${Provides}\n' 2>/dev/null |
  awk -F'\t' '$1 == "install ok installed" { print $2 }' | tr ',' '\n' | awk '{ print $1 }' | tr '\n' ' ') "
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed' &&
    [[ $provided != *" $p "* ]]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: missing ${missing[*]}, and neither root nor sudo to install them; as root, run: apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
