// The picture's size in pixels and the resting GL state that overlays and most
// scenes return to. The shell sets the size when it opens the window or the
// offscreen surface; scenes read it for their projections.
#pragma once

extern int screenWidth;
extern int screenHeight;

void setRestingGlState();
