#!/usr/bin/env bash
# scripts/install-check.sh runs as root on the machine it checks, so what it
# writes must stay in its own temporary folder, which it removes however it
# ends: no fixed name in /tmp (it once wrote /tmp/ship.png and /tmp/c.mp4,
# replacing any file of those names, and left them), every output of the
# program and every redirection into that folder, its removal on exit and on
# the stop signals. Reads the script; installs nothing.
#   install_check_outputs.sh SCRIPT
set -u
script=$1
fail() { echo "FAIL: $*"; failed=1; }
failed=0
# The script's code: comments and the text of messages left out.
code=$(sed -e 's/^[[:space:]]*#.*//' -e 's/ #.*//' "$script" | sed -e 's/fail "[^"]*"//g' -e 's/ok "[^"]*"//g')
grep -n '/tmp' <<< "$code" && fail "a fixed name in /tmp"
grep -q "^work=\$(mktemp -d)$" <<< "$code" || fail "no folder of its own (work=\$(mktemp -d))"
grep -qF "trap 'rm -rf \"\$work\"' EXIT" <<< "$code" || fail "the folder is not removed on exit"
for signal in INT TERM HUP; do
  grep -qE "^trap 'exit [0-9]+' $signal$" <<< "$code" || fail "a $signal does not end the script through its exit trap"
done
# The program's outputs, and redirections other than the null device.
while IFS= read -r output; do
  case $output in '"$work/'*) ;; *) fail "writes $output outside its folder" ;; esac
done < <(grep -oE -e '--still [0-9]+ [^ ]+' -e '--capture [^ ]+' <<< "$code" | awk '{ print $NF }' |
  grep -vx 'unlit.png')
grep -q '(cd "$work/unlit" && vorlanth --still 78500 unlit.png' <<< "$code" ||
  fail "the still without shaders is not drawn inside the folder"
while IFS= read -r target; do
  case $target in '"$work/'* | /dev/null) ;; *) fail "redirects into $target" ;; esac
done < <(grep -oE '(^|[[:space:]])[0-9]?>>? ?[^ )&=][^ )]*' <<< "$code" | sed -E 's/^[[:space:]]*[0-9]?>+ ?//')
[ $failed -eq 0 ] && echo "ok: every file install-check writes is in its own folder, removed on exit and on a stop"
exit $failed
