// The backdrop scenes' frame start for tests.
#include "tests/backdrop_scenes/frame_start.h"

#include "demo/scenes/random_points.h"
#include "render/gfx.h"
#include "render/screen.h"
#include "render/texture_binding.h"

// Applies the resting state first and the settings on top of it, then empties the bind cache, so
// that what an earlier scene left bound or transformed does not carry over.
void startBackdropFrame() {
  fillRandomPointTables();
  setRestingGlState();
  gfx::enable(gfx::Capability::Texture2D);
  gfx::depthMask(true);
  gfx::colour(255, 255, 255);
  gfx::matrixMode(gfx::MatrixStack::Projection);
  gfx::loadIdentity();
  gfx::matrixMode(gfx::MatrixStack::Modelview);
  gfx::loadIdentity();
  forgetBoundTexture();
}
