// Renders every scene window of the show at 60 fps offscreen and prints, per
// window, the median and worst frame time and the frame rate; with --range it
// renders one stretch of the show, reading every frame back, and prints the
// throughput (the peer of a capture of the same frames).
//
//   frame_bench [--scale N]                   every window, every Nth frame (default 1)
//   frame_bench --range FROM TO [--fps N]     every frame of [FROM, TO] at N fps (default 60)
//   frame_bench --range FROM TO --arrays      the same frames vertex by vertex and from vertex
//                                             arrays, side by side: times and whether the pixels match
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/offscreen_render.h"
#include "app/video_capture.h"
#include "demo/show_schedule.h"
#include "platform/memory.h"
#include "platform/vertex_batch.h"

namespace {

double renderMs(int64_t t, std::vector<uint8_t> *pixels = nullptr) {
  auto start = std::chrono::steady_clock::now();
  renderFrameAt(t, pixels);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Every frame twice, vertex by vertex and from arrays, in alternating order so
// that drift falls on both alike; sums the wall time and the main thread's CPU
// time of each way and counts the frames whose pixels differ.
void compareVertexArrays(int64_t from, int64_t frames, int fps) {
  double wall[2] = {}, cpu[2] = {};
  int64_t differing = 0;
  std::vector<uint8_t> pixels[2];
  for (int64_t k = 0; k < frames; ++k) {
    const int64_t t = captureFrameTime(from, k, fps);
    for (int pass = 0; pass < 2; ++pass) {
      const int way = (k + pass) % 2;  // 0: vertex by vertex, 1: arrays
      vertexArraysOn = way == 1;
      const double cpuStart = threadCpuMs();
      wall[way] += renderMs(t, &pixels[way]);
      cpu[way] += threadCpuMs() - cpuStart;
    }
    if (pixels[0] != pixels[1]) ++differing;
  }
  const double n = static_cast<double>(frames);
  std::printf(
      "%lld frames from %lld ms at %d fps: vertex by vertex %.2f ms a frame (main thread %.2f ms CPU), "
      "arrays %.2f ms (%.2f ms CPU); arrays/immediate %.3f wall, %.3f CPU; %lld frames differ\n",
      static_cast<long long>(frames), static_cast<long long>(from), fps, wall[0] / n, cpu[0] / n, wall[1] / n,
      cpu[1] / n, wall[1] / wall[0], cpu[1] / cpu[0], static_cast<long long>(differing));
}

}  // namespace

int main(int argc, char **argv) {
  reserveHugePageHeap();  // as the program does first
  int scale = 1, fps = 60;
  bool arrays = false;
  int64_t from = -1, to = -1;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
      scale = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--fps") && i + 1 < argc)
      fps = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--arrays"))
      arrays = true;
    else if (!std::strcmp(argv[i], "--range") && i + 2 < argc) {
      from = std::atoll(argv[++i]);
      to = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: frame_bench [--scale N] | [--range FROM TO [--fps N] [--arrays]]\n");
      return 2;
    }
  }
  if (!openOffscreenShow(800, 600)) return 1;
  if (from >= 0) {
    int64_t frames = captureFrameCount(from, to, fps);
    if (arrays) {
      compareVertexArrays(from, frames, fps);
      closeOffscreenShow();
      return 0;
    }
    std::vector<uint8_t> pixels;
    auto start = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < frames; ++k) renderFrameAt(captureFrameTime(from, k, fps), &pixels);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("rendered %lld frames of %lld..%lld ms at %d fps with read-back in %.2f s: %.1f fps\n",
                static_cast<long long>(frames), static_cast<long long>(from), static_cast<long long>(to), fps,
                s, static_cast<double>(frames) / s);
    closeOffscreenShow();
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
  closeOffscreenShow();
  return 0;
}
