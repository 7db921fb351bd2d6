#!/usr/bin/env bash
# The manual page against the program's own --help: every option named in one
# is named in the other, and the page formats without a warning.
#   manual_page_test.sh EXE PAGE
set -u
exe=$1
page=$2
fail() { echo "FAIL: $*"; exit 1; }

# Options are words that start with one or two hyphens after a space, a
# bracket, a bar or a comma: "real-time" is no option, "[--window" is.
options() { grep -oE -- '(^|[][ ,|(])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[][ ,|(]//' | sort -u; }

help=$("$exe" --help) || fail "--help failed"
from_help=$(printf '%s\n' "$help" | options)
# In roff a hyphen that is meant is written \-; font changes are \fB, \fI, \fP, \fR.
from_page=$(sed -e 's/\\-/-/g' -e 's/\\f[BIPR]//g' "$page" | options)

[ -n "$from_help" ] || fail "no option found in --help"
only_help=$(comm -23 <(printf '%s\n' "$from_help") <(printf '%s\n' "$from_page"))
only_page=$(comm -13 <(printf '%s\n' "$from_help") <(printf '%s\n' "$from_page"))
[ -z "$only_help" ] || fail "in --help but not in the manual page: $(echo $only_help)"
[ -z "$only_page" ] || fail "in the manual page but not in --help: $(echo $only_page)"
echo "ok: the same $(echo "$from_help" | wc -l) options: $(echo $from_help)"

warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
echo "ok: the page formats without a warning"
