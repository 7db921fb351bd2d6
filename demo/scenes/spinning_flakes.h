// The spinning flakes' shared step: a thousand small squares at the cube
// points, each spinning about its own diagonal. Needs the drawing interface.
#pragma once

// Squares of half-side 0.1 at the first `count` cube points. The caller has set
// the 2D projection, blending, texture, colour and the swarm's rotation; square
// i is turned by 2i + 0.1t degrees about (1, 1, 1).
void drawSpinningFlakes(int t, int count = 1000);
