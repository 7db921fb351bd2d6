// The flash analyser on synthetic clips with known answers: full-screen
// flashes at 2 and 4 Hz, flashes over a fifth and over three tenths of the
// picture, a saturated red change with no change of luminance, changes too
// small or too bright to count, a slow fade and a moving pattern.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tools/flash/flash_analysis.h"

namespace {

using flash::Rule;

constexpr int kWidth = 64, kHeight = 48, kFps = 60;

struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// The colour of pixel (x, y) in frame k.
using Clip = std::function<Rgb(int64_t k, int x, int y)>;

flash::FlashResult measure(const Clip &clip, double seconds) {
  flash::FlashAnalyser analyser({kWidth, kHeight, kFps, 0});
  std::vector<uint8_t> frame(kWidth * kHeight * 3);
  for (int64_t k = 0; k < static_cast<int64_t>(seconds * kFps); ++k) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb c = clip(k, x, y);
        uint8_t *p = &frame[static_cast<size_t>(y * kWidth + x) * 3];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
      }
    analyser.addFrame(frame.data(), 3);
  }
  return analyser.result();
}

// `a` and `b` alternating `hz` times a second, inside the top-left part that
// covers `fraction` of the picture (a rectangle of the picture's shape).
Clip flashing(double hz, Rgb a, Rgb b, double fraction = 1.0) {
  const double side = std::sqrt(fraction);
  return [=](int64_t k, int x, int y) {
    const bool inside = x < std::lround(kWidth * side) && y < std::lround(kHeight * side);
    const bool second = static_cast<int64_t>(std::floor(static_cast<double>(k) * 2 * hz / kFps)) % 2 == 1;
    return inside && second ? b : a;
  };
}

std::set<Rule> failing(const flash::FlashResult &result) {
  std::set<Rule> rules;
  for (const flash::FailingStretch &f : result.failures) rules.insert(f.rule);
  return rules;
}

std::set<Rule> longRuns(const flash::FlashResult &result) {
  std::set<Rule> rules;
  for (const flash::FlashingRun &run : result.longRuns) rules.insert(run.rule);
  return rules;
}

struct ClipCase {
  const char *name;
  Clip clip;
  double seconds;
  std::set<Rule> fails, runs;
};

TEST(FlashAnalyser, SyntheticClipsHaveTheirKnownAnswers) {
  const std::set<Rule> general = {Rule::WcagGeneral, Rule::Bt1702General};
  const std::set<Rule> red = {Rule::WcagRed, Rule::Bt1702Red};
  // Saturated red and a grey of nearly the same luminance (0.2126 and 0.2122).
  constexpr Rgb kRed{255, 0, 0}, kGrey{127, 127, 127};
  const ClipCase cases[] = {
      {"2 Hz, full screen, 4 s: two flashes a second pass", flashing(2, kBlack, kWhite), 4, {}, {}},
      {"2 Hz, full screen, 8 s: passes, but flashes on for more than 5 s",
       flashing(2, kBlack, kWhite),
       8,
       {},
       general},
      {"4 Hz, full screen: four flashes a second fail", flashing(4, kBlack, kWhite), 3, general, {}},
      {"4 Hz over 20 % of the picture: a whole 10 degree field, not a quarter of the screen",
       flashing(4, kBlack, kWhite, 0.20),
       3,
       {Rule::WcagGeneral},
       {}},
      {"4 Hz over 30 % of the picture: both", flashing(4, kBlack, kWhite, 0.30), 3, general, {}},
      {"4 Hz over 2 % of the picture: too small for either", flashing(4, kBlack, kWhite, 0.02), 3, {}, {}},
      {"4 Hz between saturated red and a grey as bright: red only", flashing(4, kGrey, kRed), 3, red, {}},
      {"4 Hz between dark greys: less than a tenth of luminance apart",
       flashing(4, {20, 20, 20}, {60, 60, 60}),
       3,
       {},
       {}},
      {"4 Hz between light greys: the darker above 0.8", flashing(4, {235, 235, 235}, kWhite), 3, {}, {}},
      {"a slow fade, black to white and back every 4 s",
       [](int64_t k, int, int) {
         const double phase = std::fmod(static_cast<double>(k) / kFps, 4.0) / 2.0;
         const auto v = static_cast<uint8_t>(std::lround(255 * (phase < 1 ? phase : 2 - phase)));
         return Rgb{v, v, v};
       },
       12,
       {},
       {}},
      {"white stripes moving across black: as many cells brighten as darken",
       [](int64_t k, int x, int) { return (x + 2 * k) / 8 % 2 == 0 ? kWhite : kBlack; },
       4,
       {},
       {}},
  };
  for (const ClipCase &c : cases) {
    const flash::FlashResult result = measure(c.clip, c.seconds);
    EXPECT_EQ(failing(result), c.fails) << c.name;
    EXPECT_EQ(longRuns(result), c.runs) << c.name;
    EXPECT_EQ(result.passes(), c.fails.empty() && c.runs.empty()) << c.name;
  }
}

TEST(FlashAnalyser, SaysWhenAndHowOftenItFails) {
  // Four flashes a second from 1 s to 3 s, black before and after.
  const Clip burst = [](int64_t k, int x, int y) {
    return k >= kFps && k < 3 * kFps ? flashing(4, kBlack, kWhite)(k - kFps, x, y) : kBlack;
  };
  const flash::FlashResult result = measure(burst, 5);
  ASSERT_EQ(result.failures.size(), 2u);
  for (const flash::FailingStretch &f : result.failures) {
    // The seventh transition comes at 1.883 s (frame 113): the first failing
    // window starts a second before it; the last holds the fall at 3 s.
    EXPECT_EQ(f.fromMs, 883) << flash::ruleName(f.rule);
    EXPECT_GE(f.toMs, 3000) << flash::ruleName(f.rule);
    EXPECT_LE(f.toMs, 3750) << flash::ruleName(f.rule);
    EXPECT_EQ(f.transitions, 8) << flash::ruleName(f.rule);
  }
  const int64_t windows = result.failingWindows[static_cast<int>(Rule::WcagGeneral)];
  EXPECT_EQ(windows, result.failingWindows[static_cast<int>(Rule::Bt1702General)]);
  // Every failing window is listed, a second long, each ending a frame later.
  ASSERT_EQ(static_cast<int64_t>(result.windows.size()), 2 * windows);
  EXPECT_EQ(result.windows.front().rule, Rule::WcagGeneral);
  EXPECT_EQ(result.windows.front().fromMs, 883);
  EXPECT_EQ(result.windows.front().toMs, 1883);
  EXPECT_EQ(result.windows[1].toMs, 1900);
  for (const flash::FailingWindow &w : result.windows) EXPECT_GE(w.transitions, 7) << w.toMs;
  EXPECT_EQ(result.frames, 5 * kFps);
}

TEST(FlashAnalyser, TransitionsAlternateAndNeedTheirChange) {
  struct Step {
    float value;
    int expected;
  };
  // Rises of 0.1 and more from a dark start, falls to below 0.8; a second
  // rise without a fall between is none.
  const Step steps[] = {{0.0f, 0},   {0.05f, 0}, {0.1f, 1},  {0.5f, 0},  {0.95f, 0}, {0.85f, 0},
                        {0.79f, -1}, {0.9f, 1},  {0.95f, 0}, {0.0f, -1}, {0.09f, 0}};
  flash::Tracker tracker{0, 0, 0};
  for (const Step &s : steps)
    EXPECT_EQ(flash::trackTransition(tracker, s.value, 0.1f, false, 0.8f), s.expected) << s.value;
  EXPECT_NEAR(flash::relativeLuminance(255, 255, 255), 1.0f, 1e-6f);
  EXPECT_NEAR(flash::relativeLuminance(255, 0, 0), 0.2126f, 1e-6f);
  EXPECT_NEAR(flash::redMeasure(255, 0, 0), 320.0f, 1e-3f);
  EXPECT_EQ(flash::redMeasure(255, 200, 0), 0.0f);  // orange is not saturated red
}

}  // namespace
