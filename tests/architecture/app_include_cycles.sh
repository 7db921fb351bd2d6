#!/usr/bin/env bash
# The app files include one another without a circle: a file and its header
# count as one module (app/x.cpp and app/x.h are "x"), and every include of
# another app header is an edge. tsort reports any loop.
#   app_include_cycles.sh SOURCE_DIR
set -euo pipefail
cd "$1/app"
edges=$(for file in *.h *.cpp; do
  module=${file%.*}
  # Each module stands for itself, so one with no edges still counts.
  echo "$module $module"
  sed -n 's|^#include "app/\([a-z_]*\)\.h"|\1|p' "$file" | while read -r included; do
    [ "$included" = "$module" ] || echo "$module $included"
  done
done)
if ! order=$(tsort <<<"$edges" 2>&1) || grep -q "loop" <<<"$order"; then
  echo "app_include_cycles: the app files include one another in a circle:" >&2
  grep -v "^[a-z_]*$" <<<"$order" >&2 || true
  exit 1
fi
echo "app_include_cycles: $(wc -l <<<"$order") modules, no circle"
