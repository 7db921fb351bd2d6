// The show's brightness, window by window: frames at 800x600 every 250 ms,
// leaving out those a flash, a fade or a dip covers, measured for the share
// of pixels at luma 250 or more (white that additive layers burnt out) and
// their mean luma. Run from the release folder, where the shaders are.
//
//   show_brightness            the test: every window within the goals
//   show_brightness --report   a line a window: frames, worst white share, its time, mean luma
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/show_session.h"
#include "demo/show_frames.h"
#include "demo/show_schedule.h"

namespace {

constexpr int kWhiteLuma = 250;
constexpr double kMostWhite = 0.01;  // of the pixels, in the worst frame of a window
constexpr double kMostMeanLuma = 120;
constexpr int kStepMs = 250;
// A frame this close to a cover is left out: its own frame and the one 16 ms
// before it must both be clear.
constexpr int kCoverMarginMs = 40;

bool covered(int64_t t, int64_t start, int64_t duration) {
  return t >= start - kCoverMarginMs && t <= start + duration + kCoverMarginMs;
}

// Whether a flash, a fade or a dip of the flash-pair loop shows near T.
bool coverNear(int64_t t) {
  for (const show::OverlaySeries &s : show::kOverlayCues)
    for (int32_t k = 0; k < s.count; ++k)
      if (covered(t, show::overlayStartMs(s, k), s.durationMs)) return true;
  for (const show::DipBlock &b : show::kDipBlocks)
    for (int32_t i = 1; i <= show::kDipCount; ++i) {
      const int64_t out = show::dipStartMs(b, i);
      if (covered(t, out, show::kDipFadeOutMs) || covered(t, out + b.fadeInDelayMs, show::kDipFadeInMs))
        return true;
    }
  return false;
}

struct FrameLight {
  double whiteShare = 0;
  double meanLuma = 0;
};

// Luma as BT.601 weighs it, on pixels as GL reads them (RGBA).
FrameLight measure(const std::vector<uint8_t> &rgba) {
  long long white = 0;
  double sum = 0;
  const size_t pixels = rgba.size() / 4;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t *p = &rgba[i * 4];
    const double y = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    sum += y;
    white += y >= kWhiteLuma - 0.5;
  }
  return {pixels ? double(white) / double(pixels) : 0, pixels ? sum / double(pixels) : 0};
}

struct WindowLight {
  int frames = 0;
  double worstWhite = 0;
  int64_t worstAt = 0;
  double meanLuma = 0;
};

// The window's clear frames, each drawn after the frame 16 ms before it.
bool measureWindow(const show::SceneWindow &w, WindowLight &light, std::string &error) {
  ShowDescription description{WindowKind::Offscreen, kPictureWidth, kPictureHeight};
  description.ownPicture = true;
  if (!openShow(description, error)) {
    closeShow();
    return false;
  }
  std::vector<uint8_t> pixels;
  double lumaSum = 0;
  for (int64_t t = w.startMs + kStepMs; show::windowShows(w, t); t += kStepMs) {
    if (coverNear(t) || coverNear(t - 16)) continue;
    drawStillFrameAt(t, &pixels);
    const FrameLight f = measure(pixels);
    ++light.frames;
    lumaSum += f.meanLuma;
    if (f.whiteShare > light.worstWhite || light.frames == 1) {
      light.worstWhite = f.whiteShare;
      light.worstAt = t;
    }
  }
  closeShow();
  light.meanLuma = light.frames ? lumaSum / light.frames : 0;
  return true;
}

TEST(ShowBrightness, EveryWindowStaysBelowWhite) {
  for (const show::SceneWindow &w : show::kSceneWindows) {
    WindowLight light;
    std::string error;
    ASSERT_TRUE(measureWindow(w, light, error)) << error;
    ASSERT_GT(light.frames, 0) << w.title << ": no frame clear of the covers";
    EXPECT_LE(light.worstWhite, kMostWhite) << w.title << ": white share at " << light.worstAt << " ms";
    EXPECT_LE(light.meanLuma, kMostMeanLuma) << w.title;
  }
}

int report() {
  std::printf("%-20s %6s %10s %10s %9s\n", "window", "frames", "white %", "worst at", "mean luma");
  for (const show::SceneWindow &w : show::kSceneWindows) {
    WindowLight light;
    std::string error;
    if (!measureWindow(w, light, error)) {
      std::fprintf(stderr, "show_brightness: %s\n", error.c_str());
      return 1;
    }
    std::printf("%-20s %6d %10.2f %10lld %9.1f\n", w.title, light.frames, light.worstWhite * 100,
                static_cast<long long>(light.worstAt), light.meanLuma);
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--report") == 0) return report();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
