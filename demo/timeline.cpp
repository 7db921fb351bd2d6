// The timeline: the frame bracket and the end of the show.
#include "demo/timeline.h"

#include "app/clock.h"
#include "app/platform.h"

void closeAtEnd(uint32_t limit) {
  // The limit is widened to the 64-bit time before the comparison.
  if (demoTime > static_cast<int64_t>(limit)) platformPostClose();
}

void playTimelineFrame() {
  beginFrame();
  closeAtEnd(205000);
  endFrame();
}
