// The show's clock: `demoTime`, the millisecond count that every picture is a
// function of, and the readout rule of the frame rate in the window title.
// The frame around every picture is render/frame.h.
//
// The clock reads its counter through one seam: the live show reads the
// performance counter, stills, capture and the paused show read a stepped
// counter whose time they set. Nothing else knows the difference.
#pragma once

#include <cstdint>

// The frame's time in milliseconds since the clock's zero point.
extern int64_t demoTime;

struct ClockCounter {
  int64_t (*read)();
  int64_t (*frequency)();
};

// The live counter (the default) and the stepped one; tests may bring their own.
void useLiveClock();
void useSteppedClock();
void useClockCounter(const ClockCounter &source);
// The stepped counter's time, in milliseconds from its own origin.
void setSteppedClockMs(int64_t ms);

void initClock();
void resetClock();
// Moves the zero point so that elapsedMs() reads `ms` now (--start, the
// player's seeks).
void seekClock(int64_t ms);
int64_t elapsedMs();

// The readout rule: gathers the frame's milliseconds, counts the frame, and
// when a second of the show's time is full returns true with the count in
// `titleCount`, which `shownCount` keeps for the title and the Tab readout
// (-1 before the first full second). While the show is paused its time stands
// and no second fills: `paused` says so instead of an old figure.
struct FrameRateReadout {
  int64_t previousFrameTime = 0;
  int32_t accumulator = 0;
  int32_t frameCount = 0;
  int32_t shownCount = -1;
  bool paused = false;
};
extern FrameRateReadout frameRateReadout;
void gatherFrameTime(FrameRateReadout &readout, int64_t frameTime);
bool countPresentedFrame(FrameRateReadout &readout, int32_t &titleCount);
