// The two back ends against each other, frame by frame: a still drawn with
// --renderer modern and the same still drawn with legacy, each from a session
// of its own as --still draws it. The difference is measured over every
// colour channel of every pixel: its mean, and its 99.9th percentile. Run from
// the release folder, where the shaders are.
//
//   renderer_frames                          the test: the middle of every scene window
//   renderer_frames --every MS [--worst DIR] every MS from 0 to the show's end: a line a
//                                            frame, the worst frame, and the five worst
//                                            side by side (legacy, modern, difference x8)
//                                            as PNG files in DIR
//   renderer_frames --compare A.png B.png    two stills of the same size (another context's
//                                            against the legacy one): one line, status 1
//                                            when they are further apart than the goal
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/stills.h"
#include "demo/show_frames.h"
#include "demo/show_schedule.h"
#include "platform/png_file.h"

namespace {

// The goal every frame of another context or driver must meet.
constexpr double kMeanLevels = 0.5;
constexpr int kPercentileLevels = 8;

// What is measured on llvmpipe over the whole show every 500 ms: the 411
// modern frames are the legacy ones to the byte. These are held beside the
// middles of the windows: the one frame that once differed, by one level in
// one pixel.
struct HeldFrame {
  int64_t ms;
  const char *what;
};
const HeldFrame kHeldFrames[] = {
    {201500, "the greetings fading out"},
};

struct Difference {
  double mean = 0;
  int percentile999 = 0;
  int largest = 0;
  bool small() const { return mean <= kMeanLevels && percentile999 <= kPercentileLevels; }
};

Difference difference(const StillPicture &a, const StillPicture &b) {
  long long histogram[256] = {};
  long long count = 0, sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    if (i % 4 == 3) continue;  // alpha: the window has none
    const int d = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    ++histogram[d];
    sum += d;
    ++count;
  }
  Difference r;
  r.mean = count ? static_cast<double>(sum) / static_cast<double>(count) : 0;
  // Nearest rank: the smallest difference that at least 99.9 % of the values
  // do not exceed.
  const long long rank = (count * 999 + 999) / 1000;
  long long atMost = 0;
  for (int d = 0; d < 256; ++d) {
    atMost += histogram[d];
    if (atMost < rank) r.percentile999 = d + 1;
    if (histogram[d]) r.largest = d;
  }
  return r;
}

struct Frames {
  StillPicture legacy, modern;
};

bool drawBoth(int64_t ms, Frames &frames, std::string &error) {
  return drawStillPicture(ms, kPictureWidth, kPictureHeight, gfx::Backend::Legacy, frames.legacy, error) &&
         drawStillPicture(ms, kPictureWidth, kPictureHeight, gfx::Backend::Modern, frames.modern, error);
}

// Legacy, modern and their difference times 8, side by side.
bool writeSideBySide(const std::string &path, const Frames &f, std::string &error) {
  const int w = f.legacy.width, h = f.legacy.height;
  std::vector<uint8_t> out(static_cast<size_t>(w) * 3 * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        const size_t in = (static_cast<size_t>(y) * w + x) * 4 + c;
        const uint8_t a = f.legacy.rgba[in], b = f.modern.rgba[in];
        const size_t row = static_cast<size_t>(y) * w * 3;
        out[(row + x) * 4 + c] = a;
        out[(row + w + x) * 4 + c] = b;
        out[(row + 2 * w + x) * 4 + c] =
            c == 3 ? 255 : static_cast<uint8_t>(std::min(255, 8 * std::abs(int(a) - int(b))));
      }
  return writePng(path, w * 3, h, out.data(), error);
}

// Every `step` ms over the show: one line a frame, then the worst.
int compareEvery(int step, const std::string &worstDir) {
  struct Measured {
    int64_t ms;
    Difference d;
  };
  std::vector<Measured> all;
  int status = 0;
  std::printf("| ms | mean | 99.9th percentile | largest |\n|---|---|---|---|\n");
  for (int64_t ms = 0; ms <= kShowLengthMs; ms += step) {
    Frames f;
    std::string error;
    if (!drawBoth(ms, f, error)) {
      std::fprintf(stderr, "renderer_frames: %s\n", error.c_str());
      return 1;
    }
    const Difference d = difference(f.legacy, f.modern);
    all.push_back({ms, d});
    if (!d.small() || d.largest > 1) status = 1;
    std::printf("| %lld | %.4f | %d | %d |\n", static_cast<long long>(ms), d.mean, d.percentile999,
                d.largest);
    std::fflush(stdout);
  }
  std::sort(all.begin(), all.end(), [](const Measured &a, const Measured &b) {
    return a.d.mean != b.d.mean ? a.d.mean > b.d.mean : a.d.percentile999 > b.d.percentile999;
  });
  int percentile = 0;
  for (const Measured &m : all) percentile = std::max(percentile, m.d.percentile999);
  std::printf("%zu frames; the worst mean %.4f at %lld ms; the worst 99.9th percentile %d\n", all.size(),
              all.front().d.mean, static_cast<long long>(all.front().ms), percentile);
  for (size_t i = 0; i < std::min<size_t>(5, all.size()) && !worstDir.empty(); ++i) {
    Frames f;
    std::string error;
    const std::string path =
        worstDir + "/worst_" + std::to_string(i + 1) + "_" + std::to_string(all[i].ms) + ".png";
    if (!drawBoth(all[i].ms, f, error) || !writeSideBySide(path, f, error)) {
      std::fprintf(stderr, "renderer_frames: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return status;
}

// Two still files against the goal.
int compareFiles(const std::string &first, const std::string &second) {
  StillPicture pictures[2];
  const std::string paths[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    PngPicture png;
    std::string error;
    if (!readPng(paths[i], 4, png, error)) {
      std::fprintf(stderr, "renderer_frames: %s\n", error.c_str());
      return 2;
    }
    pictures[i] = {png.width, png.height, std::move(png.data)};
  }
  if (pictures[0].width != pictures[1].width || pictures[0].height != pictures[1].height) {
    std::fprintf(stderr, "renderer_frames: %s and %s differ in size\n", first.c_str(), second.c_str());
    return 1;
  }
  const Difference d = difference(pictures[0], pictures[1]);
  std::printf("mean %.4f, 99.9th percentile %d, largest %d: %s\n", d.mean, d.percentile999, d.largest,
              d.small() ? "within the goal" : "beyond the goal");
  return d.small() ? 0 : 1;
}

}  // namespace

// The middle of every scene window and the held frames: the modern frame is
// the legacy one to the byte.
TEST(RendererFrames, ModernDrawsLegacysFramesInEverySceneWindow) {
  struct Probe {
    int64_t ms;
    std::string what;
  };
  std::vector<Probe> probes;
  for (const show::SceneWindow &w : show::kSceneWindows)
    probes.push_back({(int64_t{w.startMs} + w.endMs) / 2, show::sceneNames(w)});
  for (const HeldFrame &k : kHeldFrames) probes.push_back({k.ms, k.what});
  for (const Probe &p : probes) {
    Frames f;
    std::string error;
    ASSERT_TRUE(drawBoth(p.ms, f, error)) << error;
    ASSERT_EQ(f.modern.width, f.legacy.width);
    ASSERT_EQ(f.modern.rgba.size(), f.legacy.rgba.size());
    const Difference d = difference(f.legacy, f.modern);
    EXPECT_EQ(d.largest, 0) << p.what << " at " << p.ms << " ms";
  }
}

TEST(RendererFrames, TheMeasureSeesADifference) {
  StillPicture a, b;
  a.width = b.width = 1000;
  a.height = b.height = 1;
  a.rgba.assign(4000, 100);
  b.rgba = a.rgba;
  // One pixel in a thousand off by 155 in every channel: the mean moves, the
  // 99.9th percentile not yet; a second pixel, off by 100, moves it to 100.
  // Alpha never counts.
  for (int i = 0; i < 3; ++i) b.rgba[static_cast<size_t>(i)] = 255;
  b.rgba[3] = 0;
  Difference d = difference(a, b);
  EXPECT_NEAR(d.mean, 155.0 * 3 / 3000, 1e-9);
  EXPECT_EQ(d.percentile999, 0);
  EXPECT_EQ(d.largest, 155);
  EXPECT_TRUE(d.small());
  for (int i = 4; i < 7; ++i) b.rgba[static_cast<size_t>(i)] = 0;
  d = difference(a, b);
  EXPECT_EQ(d.percentile999, 100);
  EXPECT_FALSE(d.small());
}

int main(int argc, char **argv) {
  if (argc == 4 && std::string(argv[1]) == "--compare") return compareFiles(argv[2], argv[3]);
  if (argc >= 3 && std::string(argv[1]) == "--every") {
    const int step = std::atoi(argv[2]);
    if (step <= 0) return 2;
    return compareEvery(step, argc == 5 && std::string(argv[3]) == "--worst" ? argv[4] : "");
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
