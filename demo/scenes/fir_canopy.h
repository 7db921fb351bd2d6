// The fir canopy's shared step: the chain of fifty twisted stripe ribbons.
#pragma once

// Fifty figure-eight ribbons of 64 quads, each turned and moved on top of all
// earlier ones (no push between them), so the chain curls further with every
// link. Reads demoTime for the turning; the caller sets texture, colour and
// blending.
void drawStripeRibbons();

// One coordinate of a canopy sprite: 0.8 index + 0.8 cos(0.0002 index r t), with
// the weight r = 1 - row^2 / 147 of the sprite's row. Sprite (i, j) sits at
// (canopySway(i, i, t), 0.8, canopySway(j, i, t)): the middle rows sway fastest.
float canopySway(int index, int row, int t);
