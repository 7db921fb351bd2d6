// The picture's size and the resting GL state that overlays and most scenes
// return to. The size is the render context's, given when the drawing
// interface is set up; scenes read it for their projections.
#pragma once

int screenWidth();
int screenHeight();

void setRestingGlState();
