#!/usr/bin/env bash
# The warnings of the README and the page's start screen say what the
# committed report measured: its count of failing one-second windows and
# every failing stretch (to a tenth of a second), and only WCAG 2.3.1's
# general flash rule fails.
#   flash_warning_test.sh REPORT FILE...
set -u
report=$1
shift
fail() { echo "FAIL: $*"; exit 1; }

row() { grep -m1 "^| $1 | " "$report" | awk -F' [|] ' '{print $2}'; }
windows=$(row "WCAG 2.3.1 general flash")
[ -n "$windows" ] || fail "no figures in $report"
for rule in "WCAG 2.3.1 red flash" "BT.1702 general flash" "BT.1702 red flash"; do
  [ "$(row "$rule")" = 0 ] || fail "$rule fails in $report, and the warnings do not say so"
done
phrases=("$windows one-second windows")
while IFS= read -r range; do phrases+=("$range"); done < <(
  grep "^| WCAG 2.3.1 general flash | [0-9]*\.[0-9]* | " "$report" |
    awk -F' [|] ' '{printf "%.1f to %.1f s\n", $2, $3}')
for file in "$@"; do
  text=$(tr -s ' \n' ' ' < "$file")
  for phrase in "${phrases[@]}"; do
    case $text in *"$phrase"*) ;; *) fail "$file does not say '$phrase' (from $report)" ;; esac
  done
  echo "ok: $file says ${phrases[*]}"
done
