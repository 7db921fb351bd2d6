#!/usr/bin/env bash
# The page's frame rates per scene window with ?scale=auto in the three
# engines side by side, one after another in one run: headless Chromium
# (WebGL on SwiftShader, and on Mesa's llvmpipe through ANGLE's gl-egl),
# Firefox ESR and WebKitGTK (both on Mesa's llvmpipe, headed on an X display
# of their own, tests/web/engine_run.sh):
#   bench/web/engines.sh [BUILD_DIR] [SECONDS]
# Needs what bench/web/run.sh needs, and firefox-esr and webkit2gtk-driver.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build/main}" && pwd)
seconds=${2:-2}
runs=()
for run in "chromium swiftshader Chromium, SwiftShader" "chromium gl-egl Chromium, llvmpipe" \
  "firefox - Firefox, llvmpipe" "webkit - WebKit, llvmpipe"; do
  read -r engine angle label <<<"$run"
  runs+=("$label" "$("$top/tests/web/engine_run.sh" "$engine" node "$top/bench/web/web_bench.js" "$top" "$build" \
    "$seconds" "$angle" "$engine" | tail -n 1)")
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
node - "${runs[@]}" <<'SCRIPT'
const args = process.argv.slice(2), runs = [];
for (let i = 0; i < args.length; i += 2) runs.push({label: args[i], ...JSON.parse(args[i + 1])});
console.log(`| window | scenes | ${runs.map((r) => r.label).join(' | ')} |`);
console.log(`|---|---|${runs.map(() => '---|').join('')}`);
runs[0].windows.forEach((w, i) => console.log(`| ${(w.start / 1000).toFixed(1)}-${(w.end / 1000).toFixed(1)} s | ${
    w.scenes.join(', ')} | ${runs.map((r) => r.auto[i].toFixed(1)).join(' | ')} |`));
SCRIPT
