// Renders every scene window of the show at 60 fps offscreen and prints, per
// window, the median and worst frame time and the frame rate; with --range it
// renders one stretch of the show, reading every frame back, and prints the
// throughput (the peer of a capture of the same frames); with --compare it
// renders each window with both back ends in turn and prints, per window and
// back end, the median wall time and main-thread processor time of a frame.
//
//   frame_bench [--scale N] [--renderer R]    every window, every Nth frame (default 1)
//   frame_bench --range FROM TO [--fps N] [--renderer R]
//                                             every frame of [FROM, TO] at N fps (default 60)
//   frame_bench --compare [--scale N] [--range FROM TO] [--rounds K]
//                                             every window (those that start in [FROM, TO)),
//                                             legacy then modern, K times in turn (default 1):
//                                             the medians over the rounds, and of modern's
//                                             ratios to legacy's in each round
#include <time.h>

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

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The frame times of a window: every `scale`-th frame at 60 fps.
std::vector<int64_t> windowFrames(const show::SceneWindow &w, int scale) {
  std::vector<int64_t> times;
  int64_t last = w.endInclusive ? w.endMs : w.endMs - 1;
  for (int64_t k = 1;; k += scale) {
    int64_t t = captureFrameTime(w.startMs, k, 60);
    if (t > last) break;
    times.push_back(t);
  }
  return times;
}

struct Cost {
  double wallMs = 0, cpuMs = 0;
};

// One session of `renderer` drawing the frames; the medians per frame.
bool measureWindow(const std::vector<int64_t> &times, gfx::Backend renderer, Cost &cost, std::string &error) {
  ShowDescription show;
  show.renderer = renderer;
  if (!openShow(show, error)) {
    closeShow();
    return false;
  }
  std::vector<double> wall, cpu;
  for (int64_t t : times) {
    const double cpuStart = threadCpuMs();
    wall.push_back(renderMs(t));
    cpu.push_back(threadCpuMs() - cpuStart);
  }
  closeShow();
  cost = {median(wall), median(cpu)};
  return true;
}

// Every window with each back end in turn, so that both see the machine as
// it is over the same minute; with several rounds each round's ratio is of
// two runs a few seconds apart, which a machine shared with others moves
// less than it moves either run.
int compareRenderers(int scale, int64_t from, int64_t to, int rounds) {
  std::printf(
      "| window (ms) | scenes | frames | legacy ms | legacy main thread ms | modern ms | "
      "modern main thread ms | wall ratio | main-thread ratio |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const show::SceneWindow &w : show::kSceneWindows) {
    if (from >= 0 && (w.startMs < from || w.startMs >= to)) continue;
    const std::vector<int64_t> times = windowFrames(w, scale);
    if (times.empty()) continue;
    std::vector<double> cost[4], ratio[2];
    for (int round = 0; round < rounds; ++round) {
      Cost legacy, modern;
      std::string error;
      if (!measureWindow(times, gfx::Backend::Legacy, legacy, error) ||
          !measureWindow(times, gfx::Backend::Modern, modern, error)) {
        std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        return 1;
      }
      const double each[4] = {legacy.wallMs, legacy.cpuMs, modern.wallMs, modern.cpuMs};
      for (int i = 0; i < 4; ++i) cost[i].push_back(each[i]);
      ratio[0].push_back(modern.wallMs / legacy.wallMs);
      ratio[1].push_back(legacy.cpuMs > 0 ? modern.cpuMs / legacy.cpuMs : 1);
    }
    std::printf("| %d-%d | %s | %zu | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", w.startMs, w.endMs,
                show::sceneNames(w).c_str(), times.size(), median(cost[0]), median(cost[1]), median(cost[2]),
                median(cost[3]), median(ratio[0]), median(ratio[1]));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  reserveHugePageHeap();  // as the program does first
  int scale = 1, fps = 60, rounds = 1;
  int64_t from = -1, to = -1;
  bool compare = false;
  ShowDescription show;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
      scale = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--fps") && i + 1 < argc)
      fps = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--range") && i + 2 < argc) {
      from = std::atoll(argv[++i]);
      to = std::atoll(argv[++i]);
    } else if (!std::strcmp(argv[i], "--renderer") && i + 1 < argc &&
               gfx::parseBackend(argv[i + 1], show.renderer)) {
      ++i;
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--compare")) {
      compare = true;
    } else {
      std::fprintf(stderr,
                   "usage: frame_bench [--scale N] [--renderer R] | --range FROM TO [--fps N] [--renderer R]"
                   " | --compare [--scale N] [--range FROM TO] [--rounds K]\n");
      return 2;
    }
  }
  if (compare) return compareRenderers(scale, from, to, rounds);
  std::string error;
  if (!openShow(show, error)) {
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
    for (int64_t t : windowFrames(w, scale)) times.push_back(renderMs(t));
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
