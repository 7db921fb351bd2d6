// Stills of a handful of times across the show compared with pictures
// rendered once and committed (tests/capture/reference/). Both sides are
// halved (2 x 2 averages) before comparing, and small rounding differences of
// the rasterizer are allowed. Run from the release folder, where the shaders
// are. `still_reference --write DIR` renders the references anew;
// `still_reference --compare DIR1 DIR2` holds two sets of full-size stills at
// the same times against each other with the same tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/stills.h"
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
  return runStills(stills, 800, 600) == 0;
}

// How far apart two halved pictures are: the mean difference and the 99th
// percentile of the differences of their channel values.
struct Difference {
  double mean = 0;
  int percentile99 = 0;
  bool small() const { return mean <= 2.0 && percentile99 <= 24; }
};

Difference difference(const PngPicture &a, const PngPicture &b) {
  std::vector<int> diffs(a.data.size());
  double sum = 0;
  for (size_t i = 0; i < diffs.size(); ++i) {
    diffs[i] = std::abs(int(a.data[i]) - int(b.data[i]));
    sum += diffs[i];
  }
  std::nth_element(diffs.begin(), diffs.begin() + diffs.size() * 99 / 100, diffs.end());
  return {sum / static_cast<double>(diffs.size()), diffs[diffs.size() * 99 / 100]};
}

// Stills of another build (the Windows one) against this build's, both full
// size, at the reference times; one line per time, status 1 on a mismatch.
int compareDirs(const std::string &ours, const std::string &theirs) {
  int status = 0;
  for (int64_t ms : referenceTimes) {
    PngPicture a, b;
    std::string error;
    if (!readPng(referencePath(ours, ms), 3, a, error) || !readPng(referencePath(theirs, ms), 3, b, error)) {
      std::printf("%s\n", error.c_str());
      status = 1;
      continue;
    }
    if (a.width != b.width || a.height != b.height) {
      std::printf("%lld ms: %dx%d against %dx%d\n", static_cast<long long>(ms), a.width, a.height, b.width,
                  b.height);
      status = 1;
      continue;
    }
    const Difference d = difference(halve(a), halve(b));
    std::printf("%lld ms: mean difference %.3f, 99th percentile %d: %s\n", static_cast<long long>(ms), d.mean,
                d.percentile99, d.small() ? "the same" : "different");
    if (!d.small()) status = 1;
  }
  return status;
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
    const Difference d = difference(half, reference);
    EXPECT_LE(d.mean, 2.0) << "mean difference at " << ms << " ms";
    EXPECT_LE(d.percentile99, 24) << "99th percentile at " << ms << " ms";
  }
}

int main(int argc, char **argv) {
  if (argc == 4 && std::string(argv[1]) == "--compare") return compareDirs(argv[2], argv[3]);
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
