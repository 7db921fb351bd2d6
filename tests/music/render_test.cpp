// render_test.cpp — the FluidSynth render of a short excerpt: the same samples
// on every run, the accent audible on its cue, and an encoded MP3 of the
// promised format. Skipped when the SoundFont is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/music/composition.h"
#include "tools/music/mp3_encoder.h"
#include "tools/music/onsets.h"
#include "tools/music/synth.h"
#include "tools/music/wav_file.h"

namespace music {
namespace {

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(VORLANTH_SOUNDFONT).good()) GTEST_SKIP() << "no SoundFont at " << VORLANTH_SOUNDFONT;
  }
  // 20.0 s to 22.5 s of the show: the tunnel's drive with the white flash at 21 s.
  static StereoBuffer renderExcerpt() {
    static const Song song = composeShow();
    StereoBuffer out;
    std::string error;
    EXPECT_TRUE(
        renderNotes(song, VORLANTH_SOUNDFONT, msToTicks(20000), msToTicks(22500), msToTicks(500), out, error))
        << error;
    return out;
  }
  // The first render, shared by the tests that only look at it.
  static const StereoBuffer &excerpt() {
    static const StereoBuffer first = renderExcerpt();
    return first;
  }
};

TEST_F(Render, TheSameWavSamplesOnEveryRun) {
  const StereoBuffer &a = excerpt();
  const StereoBuffer b = renderExcerpt();
  ASSERT_EQ(a.frames(), size_t(ticksToSamples(msToTicks(3000))));
  float peak = 0;
  for (float v : a.left) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.01f);  // not silence
  EXPECT_EQ(wavFile(a), wavFile(b));
  EXPECT_TRUE(a.left == b.left && a.right == b.right);
}

TEST_F(Render, TheFlashHitIsAnOnsetOfTheAudio) {
  const std::vector<double> onsets = detectOnsets(excerpt());
  EXPECT_LE(distanceToNearest(onsets, 1.0), 0.020);  // the flash at 21000 ms
}

TEST_F(Render, MissingSoundFontIsAnError) {
  StereoBuffer out;
  std::string error;
  EXPECT_FALSE(renderNotes(composeShow(), "/nonexistent/font.sf2", 0, 100, 0, out, error));
  EXPECT_NE(error.find("/nonexistent/font.sf2"), std::string::npos);
}

TEST_F(Render, EncodesConstantBitRateStereoWithAnInfoTag) {
  const StereoBuffer &audio = excerpt();
  std::vector<uint8_t> a, b;
  std::string error;
  ASSERT_TRUE(encodeMp3(audio, 256, a, error)) << error;
  ASSERT_TRUE(encodeMp3(audio, 256, b, error)) << error;
  EXPECT_EQ(a, b);
  ASSERT_GT(a.size(), 2000u);
  // First frame: MPEG-1 layer III sync, carrying the Info tag (CBR).
  EXPECT_EQ(a[0], 0xFF);
  EXPECT_EQ(a[1] & 0xFE, 0xFA);
  EXPECT_NE(std::search(a.begin(), a.begin() + 200, std::begin("Info"), std::begin("Info") + 4),
            a.begin() + 200);
  // The audio frame after it: 256 kbit/s (index 13), 44.1 kHz (index 0), not mono.
  EXPECT_EQ(a[2] >> 4, 13);
  const size_t firstLength = 144 * 256000 / 44100 + ((a[2] >> 1) & 1);
  const uint8_t *second = a.data() + firstLength;
  ASSERT_EQ(second[0], 0xFF);
  EXPECT_EQ(second[2] >> 4, 13);
  EXPECT_EQ((second[2] >> 2) & 3, 0);
  EXPECT_NE(second[3] >> 6, 3);
}

}  // namespace
}  // namespace music
