// Renders every scene window of the show at 60 fps offscreen and prints, per
// window, the median and worst frame time and the frame rate; with --range it
// renders one stretch of the show, reading every frame back, and prints the
// throughput (the peer of a capture of the same frames).
//
//   frame_bench [--scale N]                   every window, every Nth frame (default 1)
//   frame_bench --range FROM TO [--fps N]     every frame of [FROM, TO] at N fps (default 60)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/show_session.h"
#include "demo/show_schedule.h"
#include "platform/memory.h"

namespace {

double renderMs(int64_t t) {
  auto start = std::chrono::steady_clock::now();
  drawShowFrameAt(t, nullptr);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv) {
  reserveHugePageHeap();  // as the program does first
  int scale = 1, fps = 60;
  int64_t from = -1, to = -1;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
      scale = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--fps") && i + 1 < argc)
      fps = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--range") && i + 2 < argc) {
      from = std::atoll(argv[++i]);
      to = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: frame_bench [--scale N] | [--range FROM TO [--fps N]]\n");
      return 2;
    }
  }
  std::string error;
  if (!openShow({}, error)) {
    std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
    closeShow();
    return 1;
  }
  if (from >= 0) {
    int64_t frames = captureFrameCount(from, to, fps);
    std::vector<uint8_t> pixels;
    auto start = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < frames; ++k) drawShowFrameAt(captureFrameTime(from, k, fps), &pixels);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("rendered %lld frames of %lld..%lld ms at %d fps with read-back in %.2f s: %.1f fps\n",
                static_cast<long long>(frames), static_cast<long long>(from), static_cast<long long>(to), fps,
                s, static_cast<double>(frames) / s);
    closeShow();
    return 0;
  }
  std::printf("| window (ms) | scenes | frames | median ms | worst ms | fps |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const show::SceneWindow &w : show::kSceneWindows) {
    std::vector<double> times;
    int64_t last = w.endInclusive ? w.endMs : w.endMs - 1;
    for (int64_t k = 1;; k += scale) {
      int64_t t = captureFrameTime(w.startMs, k, 60);
      if (t > last) break;
      times.push_back(renderMs(t));
    }
    if (times.empty()) continue;
    std::sort(times.begin(), times.end());
    double median = times[times.size() / 2];
    std::printf("| %d-%d | %s | %zu | %.2f | %.2f | %.1f |\n", w.startMs, w.endMs,
                show::sceneNames(w).c_str(), times.size(), median, times.back(), 1000.0 / median);
    std::fflush(stdout);
  }
  closeShow();
  return 0;
}
