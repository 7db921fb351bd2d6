// The show's clock: a 64-bit millisecond count since the zero point, read
// through one counter seam, and the arithmetic of the frame-rate readout.
// Needs the platform's performance counter.
#include "platform/clock.h"

#include "platform/platform.h"

int64_t demoTime = 0;
FrameRateReadout frameRateReadout;

namespace {

int64_t steppedMs = 0;

int64_t readSteppedCounter() { return steppedMs; }
int64_t steppedFrequency() { return 1000; }

ClockCounter counter = {platformCounter, platformCounterFrequency};
int64_t counterFrequency = 0;
int64_t zeroPoint = 0;

}  // namespace

void useLiveClock() { counter = {platformCounter, platformCounterFrequency}; }
void useSteppedClock() { counter = {readSteppedCounter, steppedFrequency}; }
void useClockCounter(const ClockCounter &source) { counter = source; }
void setSteppedClockMs(int64_t ms) { steppedMs = ms; }

void initClock() { counterFrequency = counter.frequency(); }

void resetClock() {
  zeroPoint = counter.read();
  // The loading frame ran on the raw counter; start the readout afresh so the
  // first title after loading counts real frames.
  frameRateReadout = FrameRateReadout{};
}

void seekClock(int64_t ms) {
  if (counterFrequency == 0) initClock();
  zeroPoint = counter.read() - ms * counterFrequency / 1000;
  // The jump is not show time gone by: the title goes on counting real frames.
  frameRateReadout.previousFrameTime = ms;
}

int64_t elapsedMs() {
  // Before initClock (the loading frame) the counter's own frequency is read:
  // taken as 1, a counter of nanoseconds since boot times 1000 overflows
  // once the machine has been up for 107 days.
  if (counterFrequency == 0) initClock();
  if (counterFrequency <= 0) counterFrequency = 1;
  const int64_t ticks = counter.read() - zeroPoint;
  // Whole seconds and the rest apart, so no product can overflow.
  return ticks / counterFrequency * 1000 + ticks % counterFrequency * 1000 / counterFrequency;
}

void gatherFrameTime(FrameRateReadout &readout, int64_t frameTime) {
  readout.accumulator += static_cast<int32_t>(static_cast<uint32_t>(frameTime - readout.previousFrameTime));
  readout.previousFrameTime = frameTime;
}

bool countPresentedFrame(FrameRateReadout &readout, int32_t &titleCount) {
  readout.frameCount += 1;
  if (readout.accumulator < 1000) return false;
  titleCount = readout.frameCount;
  readout.shownCount = titleCount;
  readout.accumulator -= 1000;
  readout.frameCount = 0;
  return true;
}
