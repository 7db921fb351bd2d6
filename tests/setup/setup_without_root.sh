#!/usr/bin/env bash
# scripts/setup.sh run by a user who is not root and has no sudo, with a
# package missing: one line that names the package and the exact command to run
# as root, and status 1 (not "sudo: command not found", status 127).
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts" "$work/bin"
cp "$top/scripts/setup.sh" "$work/scripts/"
echo "coreutils vorlanth-no-such-package" > "$work/scripts/packages-play.txt"
echo "" > "$work/scripts/packages-test.txt"
# A PATH with what setup.sh uses but no sudo.
for cmd in bash env id dirname sed tr grep awk dpkg-query; do ln -s "$(type -P $cmd)" "$work/bin/$cmd"; done
chmod -R a+rX "$work"

as_user=()
if [ "$(id -u)" -eq 0 ]; then as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi
output=$("${as_user[@]}" env -i PATH="$work/bin" bash "$work/scripts/setup.sh" play 2>&1)
status=$?
echo "$output"
fail() { echo "FAIL: $*"; exit 1; }
[ "$status" -eq 1 ] || fail "status $status, expected 1"
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "more than one line"
case $output in
  *"apt-get install --no-install-recommends vorlanth-no-such-package"*) ;;
  *) fail "the line does not give the apt-get command for the missing package" ;;
esac
case $output in *coreutils*) fail "names a package that is installed" ;; esac
echo "ok"
