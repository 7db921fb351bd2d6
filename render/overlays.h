// Full-screen fades and flashes drawn over the finished picture, and the end
// picture. Each fade is a pure function of its local time t and duration d:
// it draws only while 0 <= t <= d, so the timeline can call every cue on every
// frame and let each one decide. Needs the camera's projections and the
// screen-space image rectangles.
#pragma once

#include <cstdint>

// What an overlay draws at local time t of duration d: nothing, or one
// full-screen cover of this grey level and alpha (the opacity moves by
// t * 255 / d, multiplication first, truncating division).
struct OverlayCover {
  bool drawn;
  uint8_t grey;
  uint8_t alpha;
};
OverlayCover fadeToBlackCover(int t, int d);
OverlayCover fadeFromBlackCover(int t, int d);
OverlayCover flashWhiteCover(int t, int d);
OverlayCover flashWhiteHalfCover(int t, int d);
// The gentle show's white flash in place of either: over 0 <= t <= 2d it rises
// from clear to kGentleFlashAlpha in the first quarter and clears again.
inline constexpr int kGentleFlashAlpha = 96;
OverlayCover gentleFlashCover(int t, int d);

// Black cover growing from transparent to opaque.
void fadeToBlack(int t, int d);
// Opaque black cover dissolving to transparent.
void fadeFromBlack(int t, int d);
// Opaque white dissolving to transparent.
void flashWhite(int t, int d);
// A white flash that enters half way through one twice as long; nothing at t = 0.
void flashWhiteHalf(int t, int d);
// The gentle show's white flash: lower and twice as long, with no sudden start.
void gentleFlash(int t, int d);

// "END.BMP" 1:1 with its top-left corner at pixel (272, 174).
void endPicture();
