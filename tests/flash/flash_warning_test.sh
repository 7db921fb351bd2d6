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
# Every other rule's row of the figures shows no failing window.
others=$(awk -F' [|] ' '/^## Figures/ { f = 1 } /^## Failing/ { f = 0 }
  f && /^[|] (WCAG|BT)/ && $1 != "| WCAG 2.3.1 general flash" && $2 != 0' "$report")
[ -z "$others" ] || fail "another rule fails in $report, and the warnings do not say so: $others"
phrases=("$windows one-second windows")
while IFS= read -r range; do phrases+=("$range"); done < <(
  awk -F' [|] ' '/^## Failing stretches/ { f = 1; next } /^## / { f = 0 }
    f && $1 == "| WCAG 2.3.1 general flash" { printf "%.1f to %.1f s\n", $2, $3 }' "$report")
for file in "$@"; do
  text=$(tr -s ' \n' ' ' < "$file")
  for phrase in "${phrases[@]}"; do
    case $text in *"$phrase"*) ;; *) fail "$file does not say '$phrase' (from $report)" ;; esac
  done
  echo "ok: $file says ${phrases[*]}"
done
