#!/usr/bin/env bash
# The show's shader files as the modern back end compiles them, for GLSL 3.30
# core and GLSL ES 3.00, through glslangValidator, the Khronos reference
# front end (Debian's glslang-tools): a translation that only Mesa accepts
# would fail on another driver. Status 77 (skipped, one line) without it.
#   shader_portability.sh GLSL_TRANSLATE SHADER_DIR
set -u
translate=$1
shaders=$2
if ! command -v glslangValidator > /dev/null; then
  echo "skipped: glslangValidator is not installed (scripts/setup.sh test installs glslang-tools)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0 checked=0
for file in "$shaders"/*.vsp "$shaders"/*.fsp; do
  case $file in *.vsp) stage=vertex suffix=vert ;; *) stage=fragment suffix=frag ;; esac
  for target in core es; do
    out=$work/$(basename "$file").$target.$suffix
    if ! "$translate" $stage $target "$file" > "$out"; then
      echo "FAIL: $file does not translate for $target"
      status=1
      continue
    fi
    if ! glslangValidator "$out" > "$work/log.txt" 2>&1; then
      echo "FAIL: $(basename "$file") for $target:"
      cat "$work/log.txt"
      status=1
    fi
    checked=$((checked + 1))
  done
done
[ $checked -ge 20 ] || { echo "FAIL: only $checked translations checked"; status=1; }
[ $status -eq 0 ] && echo "ok: $checked translations of the shader files pass glslangValidator"
exit $status
