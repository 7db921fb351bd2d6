// The show's script: what runs at each instant, once per frame.
#pragma once

#include <cstdint>

// Draws and presents one frame of the show at the clock's time.
void playTimelineFrame();
// Asks the window to close once demoTime has passed `limit`.
void closeAtEnd(uint32_t limit);
