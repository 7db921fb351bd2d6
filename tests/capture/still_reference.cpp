// Stills of a handful of times across the show compared with pictures
// rendered once and committed (tests/capture/reference/). Both sides are
// halved (2 x 2 averages) before comparing, and small rounding differences of
// the rasterizer are allowed. Run from the release folder, where the shaders
// are. `still_reference --write DIR` renders the references anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/offscreen_render.h"
#include "platform/png_file.h"

namespace {

// Times away from flashes and fade starts: the opening, the star lattice, the
// tunnel, the lit ship, the greetings and the end picture.
const int64_t referenceTimes[] = {600, 11000, 26500, 78500, 198500, 203000};

std::string referencePath(const std::string &dir, int64_t ms) {
  return dir + "/still_" + std::to_string(ms) + ".png";
}

PngPicture halve(const PngPicture &p) {
  PngPicture h;
  h.width = p.width / 2;
  h.height = p.height / 2;
  h.channels = 3;
  h.data.resize(static_cast<size_t>(h.width) * h.height * 3);
  for (int y = 0; y < h.height; ++y)
    for (int x = 0; x < h.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            sum += p.data[((static_cast<size_t>(2 * y + dy) * p.width) + 2 * x + dx) * 3 + c];
        h.data[(static_cast<size_t>(y) * h.width + x) * 3 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
  return h;
}

bool renderStills(const std::string &dir) {
  std::vector<StillRequest> stills;
  for (int64_t ms : referenceTimes) stills.push_back({ms, referencePath(dir, ms)});
  return runStills(stills, 800, 600, "music.mp3") == 0;
}

}  // namespace

TEST(StillReference, FramesMatchTheCommittedPictures) {
  const std::string dir = "still_reference_out";
  std::string mkdir = "mkdir -p " + dir;
  ASSERT_EQ(std::system(mkdir.c_str()), 0);
  ASSERT_TRUE(renderStills(dir));
  for (int64_t ms : referenceTimes) {
    PngPicture still, reference;
    std::string error;
    ASSERT_TRUE(readPng(referencePath(dir, ms), 3, still, error)) << error;
    ASSERT_TRUE(readPng(referencePath(VORLANTH_REFERENCE_DIR, ms), 3, reference, error)) << error;
    const PngPicture half = halve(still);
    ASSERT_EQ(half.width, reference.width);
    ASSERT_EQ(half.height, reference.height);
    std::vector<int> diffs(half.data.size());
    double sum = 0;
    for (size_t i = 0; i < diffs.size(); ++i) {
      diffs[i] = std::abs(int(half.data[i]) - int(reference.data[i]));
      sum += diffs[i];
    }
    std::nth_element(diffs.begin(), diffs.begin() + diffs.size() * 99 / 100, diffs.end());
    EXPECT_LE(sum / static_cast<double>(diffs.size()), 2.0) << "mean difference at " << ms << " ms";
    EXPECT_LE(diffs[diffs.size() * 99 / 100], 24) << "99th percentile at " << ms << " ms";
  }
}

int main(int argc, char **argv) {
  if (argc == 3 && std::string(argv[1]) == "--write") {
    if (!renderStills(argv[2])) return 1;
    for (int64_t ms : referenceTimes) {
      PngPicture full;
      std::string error;
      if (!readPng(referencePath(argv[2], ms), 3, full, error) ||
          !writePng(referencePath(argv[2], ms), halve(full), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    }
    return 0;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
