#!/usr/bin/env bash
# The live show's frame rates at scale 1, 0.75, 0.5 and auto, every scene
# window, in an 800x600 window on an 800x600 Xvfb screen (Mesa's llvmpipe).
#   bench/live_scale/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build/main}" && pwd)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$build/release"
"$top/scripts/lib/virtual-display.sh" 800x600x24 "$build/bench/live_scale/live_scale_bench" "${2:-2}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
