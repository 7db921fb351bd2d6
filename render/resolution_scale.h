// The live show's resolution scale: the steps a frame can be drawn at (1,
// 0.75 and 0.5 of the picture's size per axis), the choice on the command
// line, and the controller that picks a step from measured frame times.
// Pure: frame times in, a step out; no GL, no clock. Needs nothing.
#pragma once

#include <cstdint>
#include <string>

constexpr int kScaleStepCount = 3;
constexpr double kScaleSteps[kScaleStepCount] = {1.0, 0.75, 0.5};
// A frame that takes longer than this misses 30 frames per second.
constexpr double kFrameBudgetMs = 1000.0 / 30.0;

// --scale: auto, or one fixed step.
struct ScaleChoice {
  bool automatic = true;
  int step = 0;  // the fixed step when not automatic
};
// "auto", "1", "0.75" or "0.5"; false for anything else.
bool parseScaleChoice(const std::string &text, ScaleChoice &choice);
// "1", "0.75", "0.5".
const char *scaleStepText(int step);

// Frames are judged in windows of a few (ten, or a third of a second of at
// least three); the window's median frame time decides, so one slow frame (a
// seek, a swap that waited) moves nothing.
// Down a step when the median misses the budget. Up a step when the
// predicted time one step up fits the budget with a margin: half of a
// frame's time is taken as fixed per frame and half as growing with the
// pixels, as measured on a software rasterizer. A climb that is undone at
// once holds the next climb to the same step back for longer and longer,
// unless the frames have since become clearly faster, so a scene on the
// edge between two steps settles instead of flickering.
struct ScaleController {
  int step = 0;
  // The window being gathered.
  double windowMs[16] = {};
  int windowFrames = 0;
  double windowSumMs = 0;
  // Windows judged since the last change, and whether that change was a climb.
  int windowsSinceChange = 0;
  bool lastChangeClimbed = false;
  // A climb back to step - 1 waits this many more windows...
  int climbHold = 0;
  int holdLength = 0;
  // ...unless the median falls under this (0: no such condition).
  double climbEarlyBelowMs = 0;
};

// Takes one frame's time in milliseconds; returns the step for the next frame.
int feedFrameTime(ScaleController &controller, double frameMs);
