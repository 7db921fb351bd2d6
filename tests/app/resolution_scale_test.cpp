// The resolution scale's controller against made-up frame times: a frame's
// cost is a function of the scale it is drawn at, and the simulated clock
// advances by each frame's time.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "render/resolution_scale.h"

namespace {

using Cost = std::function<double(double scale)>;

struct Simulation {
  ScaleController controller;
  double nowMs = 0;
  std::vector<double> changesAtMs;  // when the step changed
  std::vector<int> stepsTaken;      // the step after each change
};

// Plays `seconds` of frames whose cost follows `cost`; returns the time spent
// at each step.
std::vector<double> play(Simulation &run, const Cost &cost, double seconds) {
  std::vector<double> timeAt(kScaleStepCount, 0.0);
  const double end = run.nowMs + seconds * 1000;
  while (run.nowMs < end) {
    const int step = run.controller.step;
    const double ms = cost(kScaleSteps[step]);
    run.nowMs += ms;
    timeAt[step] += ms;
    if (feedFrameTime(run.controller, ms) != step) {
      run.changesAtMs.push_back(run.nowMs);
      run.stepsTaken.push_back(run.controller.step);
    }
  }
  return timeAt;
}

int changesAfter(const Simulation &run, double ms) {
  int n = 0;
  for (double at : run.changesAtMs) n += at > ms;
  return n;
}

// Half fixed, half growing with the pixels: 400 x 300 about 2.5 times as
// fast as 800 x 600, as a software rasterizer measures.
Cost scene(double fullScaleMs) {
  return [fullScaleMs](double s) { return fullScaleMs * (0.5 + 0.5 * s * s); };
}

}  // namespace

TEST(ResolutionScale, ParsesTheChoices) {
  struct Case {
    const char *text;
    bool ok, automatic;
    int step;
  };
  const Case cases[] = {{"auto", true, true, 0},   {"1", true, false, 0},    {"0.75", true, false, 1},
                        {"0.5", true, false, 2},   {"0.6", false, false, 0}, {"", false, false, 0},
                        {"AUTO", false, false, 0}, {"1.0", false, false, 0}};
  for (const Case &c : cases) {
    ScaleChoice choice{false, 1};
    EXPECT_EQ(parseScaleChoice(c.text, choice), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(choice.automatic, c.automatic) << c.text;
    if (!c.automatic) {
      EXPECT_STREQ(scaleStepText(choice.step), c.text);
    }
  }
}

TEST(ResolutionScale, AMachineThatKeepsUpStaysAtFullSizeDespiteSlowFrames) {
  Simulation run;
  int frame = 0;
  // 16 ms frames with a 300 ms stall every 25th (a seek, a busy moment).
  play(
      run, [&](double) { return ++frame % 25 == 0 ? 300.0 : 16.0; }, 60);
  EXPECT_TRUE(run.changesAtMs.empty());
  EXPECT_EQ(run.controller.step, 0);
}

TEST(ResolutionScale, GoesDownUnderLoadAndComesBackUpWhenItLifts) {
  struct Case {
    double heavyFullMs;  // the heavy scene at scale 1
    int settledStep;     // where auto settles under it
  };
  // 50 ms at scale 1 is 39 at 0.75 (still too slow) and 31 at 0.5; 40 ms is
  // 31 at 0.75.
  const Case cases[] = {{50, 2}, {40, 1}, {100, 2}};
  for (const Case &c : cases) {
    Simulation run;
    play(run, scene(10), 5);
    EXPECT_EQ(run.controller.step, 0);
    ASSERT_TRUE(run.changesAtMs.empty());

    const double heavyFrom = run.nowMs;
    std::vector<double> timeAt = play(run, scene(c.heavyFullMs), 20);
    EXPECT_EQ(run.controller.step, c.settledStep) << c.heavyFullMs;
    // Settled within a second or two and no change after that.
    ASSERT_FALSE(run.changesAtMs.empty());
    EXPECT_LT(run.changesAtMs.back() - heavyFrom, 2000) << c.heavyFullMs;
    EXPECT_LE(run.changesAtMs.size(), 2u) << c.heavyFullMs;
    EXPECT_GT(timeAt[c.settledStep], 17000) << c.heavyFullMs;

    const double lightFrom = run.nowMs;
    const size_t changesBefore = run.changesAtMs.size();
    play(run, scene(12), 20);
    EXPECT_EQ(run.controller.step, 0) << c.heavyFullMs;
    EXPECT_LT(run.changesAtMs.back() - lightFrom, 1500) << c.heavyFullMs;
    EXPECT_LE(run.changesAtMs.size() - changesBefore, 2u) << c.heavyFullMs;
  }
}

TEST(ResolutionScale, FramesOnTheBudgetWithNoiseDoNotFlicker) {
  Simulation run;
  // Scale 1 misses the budget by a hair or meets it, frame by frame.
  int frame = 0;
  const double jitter[] = {-3, 2, -1, 3, 0, -2, 1, 4, -4, 2, 3};
  Cost cost = [&](double s) { return scene(34)(s) + jitter[frame++ % 11] * s; };
  play(run, cost, 60);
  // One drop to 0.75 (whose predicted way back up misses the margin), and
  // nothing after.
  EXPECT_LE(run.changesAtMs.size(), 1u);
}

TEST(ResolutionScale, ACliffBetweenTwoStepsIsTriedLessAndLessOften) {
  Simulation run;
  // Fast at 0.5, far too slow at 0.75: what the prediction cannot know.
  Cost cliff = [](double s) { return s < 0.6 ? 14.0 : s < 0.9 ? 45.0 : 70.0; };
  std::vector<double> timeAt = play(run, cliff, 120);
  ASSERT_GE(run.changesAtMs.size(), 4u);
  // Each failed climb is undone within its first window, and the waits
  // between attempts grow: the gaps between climbs never shrink.
  std::vector<double> climbs;
  for (size_t i = 0; i < run.stepsTaken.size(); ++i)
    if (i > 0 && run.stepsTaken[i] < run.stepsTaken[i - 1]) climbs.push_back(run.changesAtMs[i]);
  ASSERT_GE(climbs.size(), 3u);
  for (size_t i = 2; i < climbs.size(); ++i)
    EXPECT_GE(climbs[i] - climbs[i - 1], climbs[i - 1] - climbs[i - 2] - 50) << i;
  // Settled: about one try in a quarter of a minute.
  EXPECT_GE(climbs.back() - climbs[climbs.size() - 2], 10000);
  EXPECT_LE(changesAfter(run, 60000), 10);
  // Almost all the time at the step that keeps up.
  EXPECT_GT(timeAt[2] / run.nowMs, 0.9);
  EXPECT_EQ(run.controller.step, 2);
}

TEST(ResolutionScale, AFailedClimbDoesNotHoldBackALoadThatHasLifted) {
  Simulation run;
  Cost cliff = [](double s) { return s < 0.6 ? 14.0 : s < 0.9 ? 45.0 : 70.0; };
  play(run, cliff, 60);
  ASSERT_EQ(run.controller.step, 2);
  const double lightFrom = run.nowMs;
  play(run, scene(12), 10);
  EXPECT_EQ(run.controller.step, 0);
  EXPECT_LT(run.changesAtMs.back() - lightFrom, 1500);
}

TEST(ResolutionScale, OneSlowFrameMovesNothingAndAFewMoveOneStep) {
  ScaleController c;
  // A stall after two fast frames fills a third of a second: the window
  // closes, and its median is fast.
  for (double ms : {10.0, 10.0, 1000.0}) EXPECT_EQ(feedFrameTime(c, ms), 0);
  // Three very slow frames are a third of a second: one step down, not two.
  EXPECT_EQ(feedFrameTime(c, 1000), 0);
  EXPECT_EQ(feedFrameTime(c, 1000), 0);
  EXPECT_EQ(feedFrameTime(c, 1000), 1);
  EXPECT_EQ(feedFrameTime(c, 1000), 1);
}
