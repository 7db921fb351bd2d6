#!/usr/bin/env bash
# Every external command that the project's scripts, tests, benchmarks and
# tools run must come from a Debian package that scripts/setup.sh installs, or
# from the base system that every Debian has (priority "required"). A machine
# that already has everything hides a missing package; this check does not.
#
#   package_guard.sh [TOP] [--play LIST] [--web LIST] [--test LIST]
#
# Commands are found by reading the sources, not by running them:
#   - shell scripts (*.sh, .ci/run, scripts/): every word outside comments
#     that names a program on PATH (builtins and keywords aside);
#   - CMake files: the word after COMMAND, and the names given to find_program;
#   - C++ sources of the tests, benchmarks and tools: the first string of a
#     braced list that names a program (argument vectors: {"ffmpeg", "-i", ...}).
# A command that is itself a shell script is read too, one level down, since
# wrappers run programs of their own (xvfb-run runs xauth).
# scripts/play.sh and scripts/setup.sh may use only the play list; the rest
# may use all three. Each package stands for itself and everything it
# depends on (Depends and Pre-Depends; recommendations are not installed).
# PACKAGE_GUARD_LIST=1 prints every command found with its package.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
play_list="" web_list="" test_list=""
while [ $# -gt 0 ]; do
  case $1 in
    --play) play_list=$2; shift 2 ;;
    --web) web_list=$2; shift 2 ;;
    --test) test_list=$2; shift 2 ;;
    -*) echo "usage: $0 [TOP] [--play LIST] [--web LIST] [--test LIST]" >&2; exit 2 ;;
    *) top=$(cd "$1" && pwd); shift ;;
  esac
done
play_list=${play_list:-$top/scripts/packages-play.txt}
web_list=${web_list:-$top/scripts/packages-web.txt}
test_list=${test_list:-$top/scripts/packages-test.txt}
for list in "$play_list" "$web_list" "$test_list"; do
  [ -f "$list" ] || { echo "package_guard: no package list at $list" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

packages_of() { sed -e 's/#.*//' "$@" | tr ' ' '\n' | awk 'NF' | sort -u; }

# A list's packages with everything they depend on, installed here or not.
closure() {
  # shellcheck disable=SC2046
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances $(packages_of "$@") 2>/dev/null |
    awk '/^[^[:space:]<]/' | sed 's/:.*//' | sort -u
}
dpkg-query -W -f='${Package} ${Priority} ${Essential}\n' |
  awk '$2 == "required" || $3 == "yes" { print $1 }' > "$work/base"
echo apt >> "$work/base"
closure "$play_list" | sort -u - "$work/base" > "$work/play"
closure "$play_list" "$web_list" "$test_list" | sort -u - "$work/base" > "$work/all"

# Words that name a program here but that our sources use only as words:
# setup's "play" argument (sox has a player of that name), "write" in messages.
not_commands=" play write "
builtins=" $(compgen -b -k | tr '\n' ' ') "

# One word a line, of the words that may be commands.
words() { tr -c 'A-Za-z0-9_.+-' '\n' | awk '/^[A-Za-z][A-Za-z0-9_.+-]*$/'; }
# Shell text without comments (whole-line comments and " #..." tails) and
# without the names of the script's own functions.
shell_words() {
  local defined
  defined=" $({ grep -oE '^[[:space:]]*(function[[:space:]]+)?[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\(\)' "$1" || true; } |
              sed -E 's/function//; s/[[:space:]()]//g' | tr '\n' ' ') "
  sed -e 's/^[[:space:]]*#.*//' -e 's/[[:space:]]#.*//' "$1" | words |
    awk -v defined="$defined" 'index(defined, " " $0 " ") == 0'
}
cmake_words() {
  sed -e 's/#.*//' "$1" |
    awk '{ for (i = 1; i < NF; ++i) if ($i == "COMMAND" || $i ~ /^find_program\(/) print $(i + 1) }' | words
}
# The first string of a braced list: an argument vector such as {"ffmpeg", ...}.
cpp_words() { grep -oE '\{[[:space:]]*"[A-Za-z][A-Za-z0-9_.+-]*"' "$1" | tr -d '{" \t' || true; }

# Of a list of words, those that name a program on PATH.
programs() {
  sort -u | while read -r word; do
    case "$not_commands$builtins" in *" $word "*) continue ;; esac
    if type -P "$word" >/dev/null; then echo "$word"; fi
  done
}

cd "$top"
# The project's own files: everything but build trees and version control.
sources() { find . \( -name .git -o -path ./build \) -prune -o -type f \( "$@" \) -print | sed 's|^\./||' | sort; }
{
  for f in $(sources -name '*.sh' -o -path ./.ci/run -o -path './scripts/*' ! -name '*.txt'); do
    shell_words "$f" | sed "s|^|$f |"
  done
  for f in $(sources -name CMakeLists.txt -o -name '*.cmake'); do cmake_words "$f" | sed "s|^|$f |"; done
  for f in $(sources -name '*.cpp' \( -path './tests/*' -o -path './bench/*' -o -path './tools/*' \)); do
    cpp_words "$f" | sed "s|^|$f |"
  done
} | sort -u > "$work/words"
awk '{ print $2 }' "$work/words" | programs > "$work/programs"
awk 'NR == FNR { p[$1] = 1; next } ($2 in p)' "$work/programs" "$work/words" > "$work/uses"
# Wrappers that are shell scripts: what they run counts for every source that
# runs them. Their help texts are full of words, so only the words in command
# position count there (first word of a command, after assignments and
# keywords, or after "command -v").
command_words() {
  sed -e 's/^[[:space:]]*#.*//' -e 's/[[:space:]]#.*//' "$1" |
    sed -e 's/\$(/;/g' -e 's/&&/;/g' -e 's/||/;/g' -e 's/[|`(]/;/g' | tr ';' '\n' |
    awk '{ i = 1
           while (i <= NF && ($i ~ /^[A-Za-z_][A-Za-z0-9_]*=/ || $i ~ /^(if|then|do|else|elif|while|until|!|exec|time|nohup)$/)) ++i
           if ($i == "command" && $(i + 1) == "-v") i += 2
           if (i <= NF) print $i }' | words
}
while read -r wrapper; do
  head -n 1 "$(type -P "$wrapper")" | grep -aqE '^#!.*/(ba)?sh' || continue
  command_words "$(type -P "$wrapper")" | programs |
    awk -v w="$wrapper" 'NR == FNR { run[$1] = 1; next } $2 == w { for (c in run) print $1, c }' - "$work/uses"
done < "$work/programs" > "$work/wrapped"
sort -u "$work/uses" "$work/wrapped" -o "$work/uses"
awk '{ print $2 }' "$work/uses" | sort -u -o "$work/programs"

# The Debian package that holds each program, from one dpkg query. Under
# usrmerge dpkg may know the file under /bin or /usr/bin, through an
# alternatives link or not, so each program has several candidate paths. A
# program of another origin earlier on PATH (a pyenv's python3) leaves the
# system's own, which a fresh machine finds.
while read -r cmd; do
  path=$(type -P "$cmd"); real=$(readlink -f "$path")
  for p in "$path" "$real" "${path/#\/usr\/bin/\/bin}" "${real/#\/usr\/bin/\/bin}" \
           "${path/#\/usr\/sbin/\/sbin}" "${real/#\/usr\/sbin/\/sbin}" "/usr/bin/$cmd" "/bin/$cmd"; do
    echo "$cmd $p"
  done
done < "$work/programs" > "$work/candidates"
# shellcheck disable=SC2046
{ dpkg -S $(awk '{ print $2 }' "$work/candidates" | sort -u) 2>/dev/null || true; } |
  awk '!/^diversion/ { split($0, a, ": "); sub(/,.*/, "", a[1]); sub(/:.*/, "", a[1]); print a[2], a[1] }' > "$work/owners"
awk 'NR == FNR { owner[$1] = $2; next }
     !($1 in found) && ($2 in owner) { found[$1] = owner[$2] }
     { all[$1] = 1 }
     END { for (c in all) print c, (c in found) ? found[c] : "-" }' "$work/owners" "$work/candidates" > "$work/packages"

failures=0
while read -r source cmd; do
  case $source in
    scripts/play.sh | scripts/setup.sh) allowed=$work/play list=$play_list ;;
    *) allowed=$work/all list=$test_list ;;
  esac
  package=$(awk -v c="$cmd" '$1 == c { print $2 }' "$work/packages")
  if [ "$package" = - ]; then
    echo "FAIL: $source runs $cmd ($(type -P "$cmd")), which no Debian package installs"
    failures=$((failures + 1))
  elif ! grep -qx "$package" "$allowed"; then
    echo "FAIL: $source runs $cmd, from package $package, which setup does not install (add it to ${list#"$top"/})"
    failures=$((failures + 1))
  fi
done < "$work/uses"

echo "package_guard: $(wc -l < "$work/packages") commands in $(awk '{ print $1 }' "$work/uses" | sort -u | wc -l) files, $failures not installed by setup"
[ -z "${PACKAGE_GUARD_LIST:-}" ] || cat "$work/packages"
[ "$failures" -eq 0 ]
