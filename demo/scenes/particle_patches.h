// The particle patch family's shared steps: the horizontal drift of the
// swarms, the two-tone wave strand (also drawn as lines by the lit mesh scene)
// and the stack of sixteen turning snowflake sheets. Needs the drawing interface.
#pragma once

#include "render/gfx.h"

// The drifting x of an object at cube point x `pointX` at time t: 4 x plus one
// unit per second from t = 2000, wrapped from above 2 back by 4. Values at or
// below -2 are left where they are (off screen).
float driftX(float pointX, int t);

// The 64 vertices of one strand (16 steps of two rungs, dark blue brightening
// to (57, 57, 48)), untextured, as `primitive` (triangles or lines).
// Texturing is on again afterwards.
void drawWaveStrand(int t, gfx::Primitive primitive);

// Sixteen flat 20 x 20-cell snowflake sheets turning about (1, 1, 1), added
// without depth test over the current modelview (the snowfall camera). Leaves
// blending and the depth test off.
void snowflakeSheetStack(int t);
