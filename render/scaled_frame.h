// Dynamic resolution for the live show: below scale 1 the frame is drawn into
// an offscreen target of that fraction of the picture's size and scaled up to
// the picture in one linear pass; at scale 1 the frame goes straight to the
// window as it always did, with no extra pass. The scale is fixed (--scale)
// or follows the measured frame times. Stills and captures never turn it on.
// Needs OpenGL (framebuffer objects), the platform's counter and the
// resolution scale's controller.
#pragma once

#include "render/resolution_scale.h"

// The live show's choice; before the first frame. Without it every frame is
// drawn at full size.
void startScaledFrames(const ScaleChoice &choice);
// Called by beginFrame before anything is drawn and by endFrame once the
// show's frame is complete (before anything is drawn over it).
void beginScaledFrame();
void finishScaledFrame();
// After each presented frame: `measured` is false for frames that say
// nothing about the show's cost (paused, just after a move).
void scaledFrameDone(bool measured);
// A held picture has no time budget: while paused, frames are drawn at full
// size, and the chosen step comes back on resume.
void holdScaledFramesAtFullSize(bool hold);
// The step frames are drawn at now.
int currentScaleStep();
