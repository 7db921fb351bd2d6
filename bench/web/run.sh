#!/usr/bin/env bash
# The page against the desktop in one run: the desktop's frame rates per
# scene window (bench/live_scale, under Xvfb on Mesa's llvmpipe), then the
# page's in headless Chromium (bench/web/web_bench.js) with its WebGL on
# SwiftShader and on Mesa's llvmpipe (ANGLE's gl-egl), with the page's size
# and start-up time, and last the fill rate of both (bench/web/fill_rate.js).
#   bench/web/run.sh [BUILD_DIR] [SECONDS]
# Needs scripts/build-web.sh and the web tests' npm packages (the web_build
# test installs them) in BUILD_DIR, and the live_scale_bench target built.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build/main}" && pwd)
seconds=${2:-2}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$top/bench/live_scale/run.sh" "$build" "$seconds"
for angle in swiftshader gl-egl; do
  node "$top/bench/web/web_bench.js" "$top" "$build" "$seconds" "$angle"
done
node "$top/bench/web/fill_rate.js" "$build" 3
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
