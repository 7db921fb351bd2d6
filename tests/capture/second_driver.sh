#!/usr/bin/env bash
# Mesa's second rasterizer, softpipe (its shaders run through another
# compiler path than llvmpipe's): the stills of the reference times drawn by
# the modern renderer on a core and on an ES 3.0 context against the legacy
# renderer's, each pair within renderer_frames' goal. (Softpipe's pictures
# are not llvmpipe's, whose the committed references are: edges and
# filtering round otherwise.)
#   second_driver.sh EXE RENDERER_FRAMES
set -u
exe=$1
renderer_frames=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export GALLIUM_DRIVER=softpipe
times="600 11000 26500 78500 198500 203000"
status=0
for renderer in legacy modern gles; do
  args=()
  for t in $times; do args+=(--still "$t" "$renderer-$t.png"); done
  "$exe" "${args[@]}" --renderer $renderer 2> err.txt || { echo "FAIL: $renderer stills"; cat err.txt; exit 1; }
done
for renderer in modern gles; do
  for t in $times; do
    if line=$("$renderer_frames" --compare legacy-$t.png $renderer-$t.png); then
      echo "ok: $renderer at $t ms: $line"
    else
      echo "FAIL: $renderer at $t ms: $line"
      status=1
    fi
  done
done
exit $status
