#!/usr/bin/env bash
# The fixture of the page's tests: scripts/build-web.sh into NATIVE_BUILD/web
# (its data from NATIVE_BUILD), and the test driver's npm packages at the
# versions of package-lock.json in NATIVE_BUILD/web-tests:
#   web_build.sh TOP NATIVE_BUILD
# Exit 77 (skipped, one line) where Chromium or Emscripten is not installed.
set -euo pipefail
top=$1 native=$2
for tool in chromium emcc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh test installs it)"
    exit 77
  fi
done
"$top/scripts/build-web.sh" --native "$native"
modules=$native/web-tests
mkdir -p "$modules"
if ! cmp -s "$top/tests/web/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules" ]; then
  cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$modules/"
  npm ci --prefix "$modules" --no-audit --no-fund
fi
