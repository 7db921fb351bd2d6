// onsets_test.cpp — the onset detector on synthetic hits with known times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/music/onsets.h"

namespace music {
namespace {

// Builds signals with hits at known times and measures how far the onsets reported by detectOnsets
// lie from them. hits() adds decaying noise and tones to a steady 220 Hz tone and copies the
// result to both channels. The main test looks both ways, for missed hits and for onsets far from
// a hit.
constexpr double kPi = 3.14159265358979323846;

// A steady quiet tone with hits of different kinds at the given times.
StereoBuffer hits(const std::vector<double> &times) {
  const size_t n = size_t(6.0 * kSampleRate);
  StereoBuffer b;
  b.left.assign(n, 0.0f);
  // The fixed seed makes the noise the same on every run.
  uint32_t noise = 12345;
  for (size_t i = 0; i < n; ++i) b.left[i] = float(0.02 * std::sin(2 * kPi * 220 * double(i) / kSampleRate));
  for (size_t h = 0; h < times.size(); ++h) {
    const size_t start = size_t(times[h] * kSampleRate);
    for (size_t i = start; i < n; ++i) {
      const double t = double(i - start) / kSampleRate;
      noise = noise * 1664525u + 1013904223u;
      // The upper 24 bits are scaled to the range from -1 up to, but not including, 1.
      const double white = double(noise >> 8) / double(1u << 24) * 2.0 - 1.0;
      double v;
      switch (h % 3) {
        case 0: v = 0.5 * white * std::exp(-t / 0.05); break;                         // snare-like
        case 1: v = 0.6 * std::sin(2 * kPi * 110 * t) * std::exp(-t / 0.2); break;    // tom-like
        default: v = 0.3 * std::sin(2 * kPi * 1760 * t) * std::exp(-t / 0.4); break;  // bell-like
      }
      // Added rather than assigned, so the tails of earlier hits ring on under later ones.
      b.left[i] += float(v);
    }
  }
  b.right = b.left;
  return b;
}

TEST(Onsets, FindsEveryHitWithinFiveMilliseconds) {
  const std::vector<double> times = {0.5, 1.1, 1.5, 2.0, 2.4, 3.25, 4.0, 4.4, 4.8, 5.2};
  const std::vector<double> found = detectOnsets(hits(times));
  for (double t : times) EXPECT_LE(distanceToNearest(found, t), 0.005) << "hit at " << t;
  // Nothing is reported far from a hit.
  for (double f : found) EXPECT_LE(distanceToNearest(times, f), 0.03) << "spurious onset at " << f;
}

TEST(Onsets, ASteadyToneHasOnlyItsStart) {
  StereoBuffer b = hits({});
  // A 220 Hz tone completes whole cycles in one second, so it sets in at a zero crossing.
  std::fill(b.left.begin(), b.left.begin() + kSampleRate, 0.0f);  // silence until 1 s
  // hits() copied the channel before the silence was written, so it is copied again.
  b.right = b.left;
  const std::vector<double> found = detectOnsets(b);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0], 1.0, 0.005);
}

TEST(Onsets, DistanceToNearest) {
  const std::vector<double> onsets = {1.0, 2.0, 4.0};
  EXPECT_DOUBLE_EQ(distanceToNearest(onsets, 2.9), 0.9);
  EXPECT_DOUBLE_EQ(distanceToNearest(onsets, 3.5), 0.5);
  EXPECT_DOUBLE_EQ(distanceToNearest(onsets, 0.25), 0.75);
  EXPECT_DOUBLE_EQ(distanceToNearest(onsets, 9.0), 5.0);
  // With no onsets the distance is infinite, so an upper limit on it fails.
  EXPECT_TRUE(std::isinf(distanceToNearest({}, 1.0)));
}

}  // namespace
}  // namespace music
