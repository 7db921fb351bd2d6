// live_scale_bench [SECONDS]: the live show in a real window, every scene
// window played for SECONDS (default 2) around its middle at scale 1, 0.75,
// 0.5 and auto, one after the other, so each row's four figures share the
// machine's load. Frames run on the live clock exactly as in the show (the
// window's frame cycle, the swap, the scaling pass); the music is left out.
// Auto first plays the stretch once to settle, then again to be measured,
// and reports the scales its frames were drawn at.
//
// Run under an X server of the window's size: bench/live_scale/run.sh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/show_session.h"
#include "demo/show_schedule.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "render/scaled_frame.h"

namespace {

struct Result {
  double fps = 0;
  int framesAt[kScaleStepCount] = {};
};

void drainEvents() {
  PlatformEvent event;
  while (platformPollEvent(event)) {
  }
}

// Plays [fromMs, fromMs + ms) of the show on the live clock.
Result play(int64_t fromMs, int64_t ms) {
  seekClock(fromMs);
  scaledFrameDone(false);  // the move is no frame time
  Result r;
  const int64_t start = platformCounter();
  int frames = 0;
  while (elapsedMs() < fromMs + ms) {
    r.framesAt[currentScaleStep()] += 1;
    playTimelineFrame();
    scaledFrameDone(true);
    drainEvents();
    ++frames;
  }
  const double seconds =
      static_cast<double>(platformCounter() - start) / static_cast<double>(platformCounterFrequency());
  r.fps = frames / seconds;
  return r;
}

std::string scalesOf(const Result &r) {
  int total = 0;
  for (int n : r.framesAt) total += n;
  std::string text;
  for (int step = 0; step < kScaleStepCount; ++step) {
    if (r.framesAt[step] * 10 < total) continue;  // under a tenth of the frames
    if (!text.empty()) text += "/";
    text += scaleStepText(step);
  }
  return text;
}

}  // namespace

int main(int argc, char **argv) {
  reserveHugePageHeap();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  if (seconds <= 0 || argc > 2) {
    std::fprintf(stderr, "usage: live_scale_bench [SECONDS]\n");
    return 2;
  }
  const int64_t stretch = static_cast<int64_t>(seconds * 1000);
  std::string error;
  if (!openShow({WindowKind::Windowed}, error)) {
    std::fprintf(stderr, "live_scale_bench: %s\n", error.c_str());
    closeShow();
    return 1;
  }

  std::printf("| window | scenes | scale 1 | 0.75 | 0.5 | auto | auto drew at |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  double worstAuto = 1e9;
  for (int i = 0; i < show::kSceneWindowCount; ++i) {
    const show::SceneWindow &w = show::kSceneWindows[i];
    // Windows over the same time show together: one row.
    if (i + 1 < show::kSceneWindowCount && show::kSceneWindows[i + 1].startMs == w.startMs) continue;
    std::string scenes;
    for (int j = 0; j <= i; ++j)
      if (show::kSceneWindows[j].startMs == w.startMs)
        scenes += (scenes.empty() ? "" : ", ") + show::sceneNames(show::kSceneWindows[j]);
    const int64_t length = std::min<int64_t>(stretch, w.endMs - w.startMs - 2);
    const int64_t from = (w.startMs + w.endMs) / 2 - length / 2;
    Result fixed[kScaleStepCount];
    for (int step = 0; step < kScaleStepCount; ++step) {
      startScaledFrames(ScaleChoice{false, step});
      fixed[step] = play(from, length);
    }
    startScaledFrames(ScaleChoice{});
    play(from, length);  // settles
    const Result automatic = play(from, length);
    worstAuto = std::min(worstAuto, automatic.fps);
    std::printf("| %.1f-%.1f s | %s | %.1f | %.1f | %.1f | %.1f | %s |\n", w.startMs / 1000.0,
                w.endMs / 1000.0, scenes.c_str(), fixed[0].fps, fixed[1].fps, fixed[2].fps, automatic.fps,
                scalesOf(automatic).c_str());
    std::fflush(stdout);
  }
  std::printf("slowest window with auto: %.1f fps\n", worstAuto);
  closeShow();
  return 0;
}
