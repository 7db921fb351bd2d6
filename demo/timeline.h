// The show's script: what runs at each instant, once per frame. The script is
// written once, as a sequence of calls it hands to a sink: the live frame
// performs them, tests record them to see what a time T would draw without
// drawing it. The schedule (show_schedule.h) is the table it walks. Needs the
// clock, the frame, the overlays and the schedule's scenes.
#pragma once

#include <cstdint>

#include "demo/show_schedule.h"

// One call: its name (a scene's own name, or that of a step between scenes or
// after them), the function that makes it, and its two arguments (local time
// and extra argument, local time and duration of an overlay; unused ones 0).
struct TimelineCall {
  const char *name;
  show::StepFunction perform;
  int32_t a;
  int32_t b;
};
using TimelineSink = void (*)(const TimelineCall &call);

// Hands every call of the frame at time T to `sink`, in order; every overlay
// cue is handed over on every frame (each decides itself whether it shows).
void runTimelineScript(int64_t T, TimelineSink sink);
// Makes one call for real.
void performTimelineCall(const TimelineCall &call);

// The gentle style of the script, for every frame until it is changed: the
// white flashes lower and longer, each block of four quick dips one dip.
void setGentleTimeline(bool gentle);
bool gentleTimeline();

// Draws and presents one frame of the show at the clock's time.
void playTimelineFrame();
// Asks the window to close once demoTime has passed `limit`.
void closeAtEnd(uint32_t limit);
// The steps after the scenes that are not overlays: the shader unbind and the
// reset to the standard perspective.
void unbindShaderStep();
void resetPerspectiveStep();
