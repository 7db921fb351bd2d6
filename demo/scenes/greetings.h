// The greetings screen's timing rules: the emblem phase, the text fade-in and
// the 40-frame animation played forwards and backwards.
#pragma once

// The emblem spins into place until t = 4000; the animation plays after it.
inline bool greetingsShowsEmblem(int t) { return t <= 4000; }

// The grey level of the two text images: none (negative) until t = 2000, then
// rising over half a second to 1.
inline float greetingsTextGrey(int t) {
  if (t <= 2000) return -1;
  return t >= 2500 ? 1.0f : (t - 2000) / 500.0f;
}

// The animation frame of step v (one step every 160 ms): 0 .. 39, 39 .. 0,
// repeating every 80 steps.
inline int greetingsFrame(int step) {
  int w = step % 80;
  return w < 40 ? w : 79 - w;
}
