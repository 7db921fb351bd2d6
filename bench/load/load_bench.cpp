// The whole asset load on the offscreen GL context: loadAssets from its start
// to its end (both packs, the 40 picture decodes, every upload and the one
// loading picture), run several times; and, for comparison, the same texture
// pack walk without GL (reads and decodes only). Prints the first (cold) run
// and the median of the rest, as wall-clock and as this process's CPU time
// (the CPU figure holds still when other work shares the machine).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/show_session.h"
#include "assets/texture_pack.h"
#include "demo/load_assets.h"
#include "platform/memory.h"
#include "render/gfx.h"

namespace {

struct Timing {
  double wallMs;
  double cpuMs;
};

template <typename Work>
Timing measure(Work work) {
  const auto wallStart = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  if (!work()) std::exit(1);
  const std::clock_t cpuEnd = std::clock();
  const auto wallEnd = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(wallEnd - wallStart).count(),
          1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC};
}

void report(const char *what, std::vector<Timing> runs) {
  const Timing first = runs.front();
  runs.erase(runs.begin());
  auto median = [&runs](double Timing::*field) {
    std::vector<double> v;
    for (const Timing &t : runs) v.push_back(t.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("%-22s first %7.1f ms (cpu %7.1f), median of %d: %7.1f ms (cpu %7.1f)\n", what, first.wallMs,
              first.cpuMs, static_cast<int>(runs.size()), median(&Timing::wallMs), median(&Timing::cpuMs));
}

}  // namespace

int main(int argc, char **argv) {
  reserveHugePageHeap();  // as the program does first
  const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 7;
  ShowDescription context;
  context.startUp = false;  // the load is what is measured
  std::string error;
  if (!openShow(context, error)) {
    std::fprintf(stderr, "load_bench: no offscreen GL context: %s\n", error.c_str());
    return 1;
  }
  std::vector<Timing> load, walk;
  for (int i = 0; i < runs; ++i)
    load.push_back(measure([] {
      std::string why;
      bool loaded = loadAssets(why);
      gfx::finish();  // uploads count only once the driver has them
      return loaded;
    }));
  for (int i = 0; i < runs; ++i)
    walk.push_back(measure([] {
      resetTextureRegistry();
      return readTexturePack(nullptr, nullptr);
    }));
  report("loadAssets", load);
  report("texture pack, no GL", walk);
  std::printf("goal: loadAssets under 250 ms\n");
  return 0;
}
