// The shader-lit mesh scene's shared step: a morph figure that pulses between
// two mesh shapes, once there and back every two seconds.
#pragma once

// The weight of the pulse at time t: rises 0 to 1 over the first second of
// every two and falls back over the second.
float pulseWeight(int t);

// drawMeshMorph with the pulse weight of t.
void drawPulsingMorph(int meshA, int meshB, float x, float y, float z, float rx, float ry, float rz,
                      float scale, int t);
