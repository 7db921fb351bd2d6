// The fades, flashes and the end picture. An overlay whose guard fails costs
// only the comparison and touches no GL state. A visible one restarts the
// modelview from the frame's base matrix, leaves the projection orthographic
// and returns everything else to the resting state.
#include "render/overlays.h"

#include "render/camera.h"
#include "render/gfx.h"
#include "render/image_rect.h"
#include "render/screen.h"

namespace {

const TextureHandle kEndPicture{"END.BMP"};

constexpr OverlayCover kNothing = {false, 0, 0};

// Times are widened to 64 bits so that no duration can overflow; inside the
// guard the results are those of the 32-bit arithmetic. A duration below 1
// would divide by zero at t = 0: such a cue never shows.
bool inside(int64_t t, int64_t d) { return d >= 1 && t >= 0 && t <= d; }

// t * 255 / d, multiplication first, truncating division: 0 to 255 inside the guard.
uint8_t rising(int64_t t, int64_t d) { return static_cast<uint8_t>(t * 255 / d); }
uint8_t falling(int64_t t, int64_t d) { return static_cast<uint8_t>(255 - rising(t, d)); }

OverlayCover white(int64_t t, int64_t d) {
  return inside(t, d) ? OverlayCover{true, 255, falling(t, d)} : kNothing;
}

void drawCover(const OverlayCover &c) {
  if (!c.drawn) return;
  // Drop whatever the scenes left on the frame's copy of the base matrix.
  gfx::popMatrix();
  gfx::pushMatrix();
  gfx::disable(gfx::Capability::DepthTest);
  gfx::depthMask(false);
  setOrthoScreen();
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::SrcAlpha, gfx::BlendFactor::OneMinusSrcAlpha);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::colour(c.grey, c.grey, c.grey, c.alpha);
  gfx::begin(gfx::Primitive::Quads);
  gfx::vertex(-1, -1);
  gfx::vertex(-1, 1);
  gfx::vertex(1, 1);
  gfx::vertex(1, -1);
  gfx::end();
  // Back to the resting state; the projection stays orthographic.
  setRestingGlState();
  gfx::colour(255, 255, 255);
  gfx::depthMask(true);
  gfx::enable(gfx::Capability::Texture2D);
}

}  // namespace

OverlayCover fadeToBlackCover(int t, int d) {
  return inside(t, d) ? OverlayCover{true, 0, rising(t, d)} : kNothing;
}

OverlayCover fadeFromBlackCover(int t, int d) {
  return inside(t, d) ? OverlayCover{true, 0, falling(t, d)} : kNothing;
}

OverlayCover flashWhiteCover(int t, int d) { return white(t, d); }

// The flash enters half way through one twice as long; t = 0 draws nothing.
OverlayCover flashWhiteHalfCover(int t, int d) {
  return t > 0 && t <= d ? white(int64_t{t} + d, 2 * int64_t{d}) : kNothing;
}

OverlayCover gentleFlashCover(int t, int d) {
  const int64_t length = 2 * int64_t{d}, rise = length / 4;
  if (!inside(t, length) || rise < 1) return kNothing;
  const int64_t alpha =
      t <= rise ? t * kGentleFlashAlpha / rise : (length - t) * kGentleFlashAlpha / (length - rise);
  return {true, 255, static_cast<uint8_t>(alpha)};
}

void fadeToBlack(int t, int d) { drawCover(fadeToBlackCover(t, d)); }
void fadeFromBlack(int t, int d) { drawCover(fadeFromBlackCover(t, d)); }
void flashWhite(int t, int d) { drawCover(flashWhiteCover(t, d)); }
void flashWhiteHalf(int t, int d) { drawCover(flashWhiteHalfCover(t, d)); }
void gentleFlash(int t, int d) { drawCover(gentleFlashCover(t, d)); }

void endPicture() {
  setOrthoScreen();
  drawImageRect(272, 174, 0, 0, 256, 256, kEndPicture);
}
