#!/bin/sh
# gl_calls_check.sh ROOT FOLDER...
# Nothing above the render layer (and below it, nothing but the platform's
# context code) talks to OpenGL: lists every line of the C++ sources under
# ROOT/FOLDER that calls a gl or glu function, names a GL constant or type, or
# includes a GL header, and fails when there is one. Comments are not read,
# so a comment may name GL. A folder without sources fails too: the check
# must not pass for want of anything to read.
set -u
root=$1
shift
status=0
for folder in "$@"; do
  files=$(find "$root/$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
  if [ -z "$files" ]; then
    echo "gl_calls_check: no sources in $root/$folder"
    exit 2
  fi
  # shellcheck disable=SC2086
  found=$(awk '
    { line = $0; sub(/\/\/.*$/, "", line) }
    line ~ /(^|[^A-Za-z0-9_])glu?[A-Z][A-Za-z0-9_]*[ \t]*\(/ ||
    line ~ /(^|[^A-Za-z0-9_])GL(U|EW)?_[A-Z0-9_]+/ ||
    line ~ /(^|[^A-Za-z0-9_])GL(enum|uint|int|float|double|ubyte|byte|boolean|sizei|bitfield|char|void|short|ushort|clampf|handleARB|charARB)([^A-Za-z0-9_]|$)/ ||
    line ~ /#[ \t]*include[ \t]*[<"](GL\/|GLES|EGL\/|SDL_opengl|platform\/gl\.h)/ {
      f = FILENAME; sub("^" root "/", "", f); print f ":" FNR ": " $0
    }' root="$root" $files)
  if [ -n "$found" ]; then
    echo "$found"
    status=1
  fi
done
[ $status -eq 0 ] || echo "gl_calls_check: OpenGL outside render/ and platform/; draw through render/gfx.h"
exit $status
