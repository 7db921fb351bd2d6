// mastering_test.cpp — loudness against the EBU reference signals, true peak
// between samples, the limiter's ceiling, the whole chain and the loop edges.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/music/mastering.h"

namespace music {
namespace {

constexpr double kPi = 3.14159265358979323846;

StereoBuffer sine(double hz, double dbfs, double seconds, double phase = 0.0) {
  StereoBuffer b;
  const size_t n = size_t(seconds * kSampleRate);
  const double a = std::pow(10.0, dbfs / 20.0);
  for (size_t i = 0; i < n; ++i) {
    const float v = float(a * std::sin(2.0 * kPi * hz * double(i) / kSampleRate + phase));
    b.left.push_back(v);
    b.right.push_back(v);
  }
  return b;
}

void append(StereoBuffer &to, const StereoBuffer &from) {
  to.left.insert(to.left.end(), from.left.begin(), from.left.end());
  to.right.insert(to.right.end(), from.right.begin(), from.right.end());
}

TEST(Loudness, MatchesTheEbuReferenceSines) {
  // EBU Tech 3341: a stereo 1 kHz sine at −23 dBFS reads −23 LUFS (and −33 at −33).
  EXPECT_NEAR(integratedLoudness(sine(1000, -23, 20)), -23.0, 0.1);
  EXPECT_NEAR(integratedLoudness(sine(1000, -33, 20)), -33.0, 0.1);
  // Silence falls under the absolute gate.
  EXPECT_LE(integratedLoudness(sine(1000, -200, 5)), -70.0);
}

TEST(Loudness, GatesOutSilenceAndQuietParts) {
  StereoBuffer b = sine(1000, -20, 10);
  append(b, sine(1000, -200, 10));  // silence: below the absolute gate
  append(b, sine(1000, -36, 10));   // 16 LU down: below the relative gate
  EXPECT_NEAR(integratedLoudness(b), -20.0, 0.2);
}

TEST(TruePeak, FindsThePeakBetweenSamples) {
  // A quarter-rate sine sampled 45° off its crests: samples reach only
  // −3 dB of the true peak.
  const StereoBuffer b = sine(kSampleRate / 4.0, -6.0, 1.0, kPi / 4);
  float samplePeak = 0;
  for (float v : b.left) samplePeak = std::max(samplePeak, std::fabs(v));
  EXPECT_NEAR(20 * std::log10(samplePeak), -9.0, 0.1);
  EXPECT_NEAR(truePeakDb(b), -6.0, 0.2);
}

TEST(Limiter, HoldsTheCeilingAndLeavesQuietPartsAlone) {
  StereoBuffer b = sine(440, -20, 2);
  StereoBuffer loud = sine(3000, +6, 0.5);  // peaks well over full scale
  append(b, loud);
  append(b, sine(440, -20, 2));
  limitTruePeak(b, -1.5);
  EXPECT_LE(truePeakDb(b), -1.4);
  EXPECT_EQ(clippedSamples(b), 0u);
  // Far from the burst the quiet sine keeps its level.
  const StereoBuffer reference = sine(440, -20, 1);
  for (size_t i = 1000; i < 20000; ++i) ASSERT_FLOAT_EQ(b.left[i], reference.left[i]) << i;
}

TEST(Master, ReachesTheTargetLoudnessUnderTheCeiling) {
  StereoBuffer b = sine(220, -30, 6);
  append(b, sine(880, -10, 3));
  append(b, sine(330, -24, 6));
  const MasterResult r = master(b, MasterSettings{});
  EXPECT_NEAR(r.loudnessLufs, -14.0, 0.1);
  EXPECT_NEAR(integratedLoudness(b), -14.0, 0.1);
  EXPECT_LE(r.truePeakDbtp, MasterSettings{}.ceilingDbtp + 0.1);
  EXPECT_EQ(clippedSamples(b), 0u);
}

TEST(FadeEdges, StartsAndEndsOnSilence) {
  StereoBuffer b = sine(1000, -3, 1, kPi / 2);  // starts at a crest
  fadeEdges(b, 10, 100);
  EXPECT_EQ(b.left.front(), 0.0f);
  EXPECT_LT(std::fabs(b.left.back()), 1e-4f);
  EXPECT_LT(std::fabs(b.left[size_t(0.005 * kSampleRate)]), 0.75f);  // half-way up the fade-in
  EXPECT_FLOAT_EQ(b.left[kSampleRate / 2], sine(1000, -3, 1, kPi / 2).left[kSampleRate / 2]);
}

}  // namespace
}  // namespace music
