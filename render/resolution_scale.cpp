// The resolution scale's steps, their names, and the controller's rules.
#include "render/resolution_scale.h"

#include <algorithm>

namespace {

// Ten frames: a third of a second at 30 frames per second. Slower frames
// close a window after a third of a second, when it holds at least three, so
// a heavily loaded machine reacts as fast as a lightly loaded one.
constexpr int kWindowFrames = 10;
constexpr int kFewestWindowFrames = 3;
constexpr double kWindowMs = kWindowFrames * kFrameBudgetMs;
static_assert(kWindowFrames <= static_cast<int>(sizeof ScaleController{}.windowMs / sizeof(double)));
// A climb is made only when the predicted time leaves this much of the budget.
constexpr double kClimbMargin = 0.9;
// A drop within this many windows of a climb undoes it.
constexpr int kUndoWindows = 3;
// The first hold after an undone climb (about 1 s), doubled each time, up to
// about 30 s.
constexpr int kFirstHoldWindows = 3;
constexpr int kLongestHoldWindows = 96;
// Frames this much faster than when a climb failed mean the load has changed.
constexpr double kClearlyFaster = 0.7;

double windowMedian(ScaleController &c) {
  double *end = c.windowMs + c.windowFrames;
  std::nth_element(c.windowMs, c.windowMs + c.windowFrames / 2, end);
  return c.windowMs[c.windowFrames / 2];
}

double predictedOneStepUp(double medianMs, int step) {
  const double linear = kScaleSteps[step - 1] / kScaleSteps[step];
  return medianMs * (1 + linear * linear) / 2;
}

void judgeWindow(ScaleController &c, double medianMs) {
  c.windowsSinceChange += 1;
  if (c.climbHold > 0) c.climbHold -= 1;
  if (medianMs > kFrameBudgetMs && c.step + 1 < kScaleStepCount) {
    const bool undoesClimb = c.lastChangeClimbed && c.windowsSinceChange <= kUndoWindows;
    c.step += 1;
    if (undoesClimb) {
      c.holdLength = std::min(kLongestHoldWindows, c.holdLength == 0 ? kFirstHoldWindows : c.holdLength * 2);
      c.climbHold = c.holdLength;
      // Measured one step down, at the next window.
      c.climbEarlyBelowMs = -1;
    } else {
      c.holdLength = 0;
      c.climbHold = 0;
      c.climbEarlyBelowMs = 0;
    }
    c.lastChangeClimbed = false;
    c.windowsSinceChange = 0;
    return;
  }
  if (c.climbEarlyBelowMs < 0) c.climbEarlyBelowMs = medianMs * kClearlyFaster;
  if (c.step == 0 || predictedOneStepUp(medianMs, c.step) > kFrameBudgetMs * kClimbMargin) return;
  if (c.climbHold > 0 && !(c.climbEarlyBelowMs > 0 && medianMs < c.climbEarlyBelowMs)) return;
  c.step -= 1;
  c.climbHold = 0;
  c.climbEarlyBelowMs = 0;
  c.lastChangeClimbed = true;
  c.windowsSinceChange = 0;
}

}  // namespace

bool parseScaleChoice(const std::string &text, ScaleChoice &choice) {
  if (text == "auto") {
    choice = ScaleChoice{};
    return true;
  }
  for (int step = 0; step < kScaleStepCount; ++step)
    if (text == scaleStepText(step)) {
      choice = ScaleChoice{false, step};
      return true;
    }
  return false;
}

const char *scaleStepText(int step) {
  static const char *const names[kScaleStepCount] = {"1", "0.75", "0.5"};
  return names[std::clamp(step, 0, kScaleStepCount - 1)];
}

int feedFrameTime(ScaleController &c, double frameMs) {
  c.windowMs[c.windowFrames++] = frameMs;
  c.windowSumMs += frameMs;
  if (c.windowFrames < kWindowFrames && (c.windowFrames < kFewestWindowFrames || c.windowSumMs < kWindowMs))
    return c.step;
  const double median = windowMedian(c);
  c.windowFrames = 0;
  c.windowSumMs = 0;
  judgeWindow(c, median);
  return c.step;
}
