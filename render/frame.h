// The frame around every picture: `beginFrame` reads the clock and clears,
// `endFrame` finishes the picture, lets stills and capture read it, presents
// it and counts it for the frame-rate readout in the window title. Needs the
// clock, the platform's buffer swap and title, and the texture bind cache.
#pragma once

#include <string>

void beginFrame();
void endFrame();
// The frame rate as the title and the readout say it: "60 fps" (frames of the
// last second of show time), "paused", or "" before the first full second.
std::string frameRateText();
// The window's title, and the page's tab title: "Vorlanth — 60 fps".
std::string showTitle();
// Called by endFrame once the frame is finished and before it is presented,
// while the back buffer still holds it (stills and capture read it there).
void setFrameReadyHook(void (*hook)());
// Called by endFrame after the whole frame, overlays included: draws on top
// of it (the live show's readout). Null draws nothing.
void setTopLayerHook(void (*hook)());
