#!/usr/bin/env bash
# The README against the programs it documents, one case per call:
#   scenes    its scene table is `vorlanth --scenes`, word for word
#   tools     each tool's usage in it is that tool's --help
#   commands  every command in its code blocks still parses: the program or
#             script exists, answers --help (the scripts that have one), and
#             names every option and subcommand the line uses
#   environment  the manual page, --help and the README name the same
#             environment variables
#   readme_test.sh CASE SOURCE_DIR BUILD_DIR [MANUAL_PAGE]
set -u
case_name=$1 top=$2 build=$3 page=${4:-}
readme=$top/README.md
vorlanth=$build/release/vorlanth
fail() { echo "FAIL: $*"; exit 1; }
# The README's code lines: indented by four spaces outside lists, the indent cut.
code_lines() { sed -n 's/^    //p' "$readme"; }
# Whether the README holds TEXT as a code block, every line indented by four.
holds_block() {
  local block
  block=$(sed 's/^/    /' <<< "$1")
  [[ $(cat "$readme") == *"$block"* ]]
}
tool_path() {
  case $1 in
    vklp | packtool | meshview) echo "$build/tools/$1/$1" ;;
    musicgen) echo "$build/tools/music/musicgen" ;;
    flashcheck) echo "$build/tools/flash/flashcheck" ;;
  esac
}

case $case_name in
scenes)
  scenes=$("$vorlanth" --scenes) || fail "--scenes failed"
  [ "$(wc -l <<< "$scenes")" -gt 10 ] || fail "--scenes printed: $scenes"
  holds_block "$scenes" || fail "the README's scene table is not vorlanth --scenes: $scenes"
  echo "ok: the README's scene table is vorlanth --scenes ($(wc -l <<< "$scenes") lines)" ;;
tools)
  for tool in vklp packtool meshview musicgen flashcheck; do
    # The usage lines, not the options' descriptions that some tools print below them.
    usage=$("$(tool_path $tool)" --help | sed '/^  -/,$d') || fail "$tool --help failed"
    holds_block "$usage" || fail "the README lacks $tool's usage as --help prints it: $usage"
  done
  echo "ok: the usage of vklp, packtool, meshview, musicgen and flashcheck as their --help prints it" ;;
commands)
  checked=0
  while IFS= read -r line; do
    # Each command of a line: "cd DIR && PROGRAM ..." and the like.
    while IFS= read -r command; do
      read -r -a words <<< "$command"
      [ ${#words[@]} -gt 0 ] || continue
      program=${words[0]} help="" source=""
      case ${program##*/} in
        vorlanth) help=$("$vorlanth" --help) || fail "vorlanth --help failed" ;;
        vklp | packtool | meshview | musicgen | flashcheck)
          help=$("$(tool_path "${program##*/}")" --help) || fail "$program --help failed" ;;
        *.sh)
          script=$top/${program#./}
          [ -x "$script" ] || fail "'$line': $program is not an executable script"
          # play.sh hands its options to the program; split-capture.sh has a --help.
          case $program in
            scripts/play.sh) help=$("$vorlanth" --help) ;;
            scripts/split-capture.sh) help=$("$script" --help) || fail "$program --help failed" ;;
            *) source=$(cat "$script") ;;
          esac ;;
        *) continue ;;
      esac
      text=${help:-$source}
      for word in "${words[@]:1}"; do
        case $word in
          --*) option=${word%%[=,]*}
            grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<< "$text" || fail "'$line': $program has no $option" ;;
        esac
      done
      # A tool's subcommand is a word of its usage.
      case ${program##*/} in
        vklp | packtool | musicgen)
          [[ $help == *"${program##*/} ${words[1]:-} "* ]] || fail "'$line': ${words[1]:-nothing} is no command of $program" ;;
      esac
      checked=$((checked + 1))
    done < <(sed 's/ && /\n/g; s/ | /\n/g' <<< "$line")
  done < <(code_lines | grep -vE '^ *(usage:|[0-9]|VORLANTH_)')
  [ "$checked" -ge 10 ] || fail "only $checked commands found in the README's code blocks"
  echo "ok: $checked commands in the README's code blocks parse" ;;
environment)
  names() { grep -oE 'VORLANTH_[A-Z_]+' | sort -u; }
  from_help=$("$vorlanth" --help | sed -n '/^Environment:/,$p' | names)
  from_page=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$page" | sed 's/\\-/-/g' | names)
  from_readme=$(sed -n '/^## Environment/,/^## /p' "$readme" | names)
  [ -n "$from_help" ] || fail "--help names no environment variable"
  [ "$from_help" = "$from_page" ] || fail "--help names $(echo $from_help), the manual page $(echo $from_page)"
  [ "$from_help" = "$from_readme" ] || fail "--help names $(echo $from_help), the README $(echo $from_readme)"
  echo "ok: the manual page, --help and the README name $(echo $from_help)" ;;
*) fail "unknown case $case_name" ;;
esac
