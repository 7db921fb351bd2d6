// The snow scenes' texture registry and frame start for tests.
#include "tests/snow_scenes/scene_textures.h"

#include <cstdio>
#include <initializer_list>

#include "assets/asset_handles.h"
#include "assets/texture_registry.h"
#include "platform/clock.h"
#include "render/camera.h"
#include "render/gfx.h"
#include "render/screen.h"
#include "render/texture_binding.h"

// Rebuilds the texture registry in a fixed order and puts the drawing state at a known start, so
// that tests can find a series' frame by counting entries on from a named one.
void registerSceneTextures(bool withSparks) {
  resetTextureRegistry();
  char name[16];
  for (int k = 0; k < 32; ++k) {
    std::snprintf(name, sizeof name, "CAUST%02d.BMP", k);
    registerTexture(name, 255, kTextureKindPlain);
  }
  for (const char *series : {"SNEJ", "SNOW"}) {
    // Numbering starts at 1, so offset 6 from SNEJ01.BMP is SNEJ07.BMP.
    for (int k = 1; k <= 8; ++k) {
      std::snprintf(name, sizeof name, "%s%02d.BMP", series, k);
      registerTexture(name, 255, kTextureKindPlain);
    }
  }
  for (const char *single : {"SN03.BMP", "SN04.BMP", "END.BMP", "ELO4KA.BMP", "STAR.BMP", "FURTEX.BMP"})
    registerTexture(single, 255, kTextureKindPlain);
  // Registered last, so leaving it out shifts no other entry's index.
  if (withSparks) registerTexture("SPARKS.BMP", 255, kTextureKindPlain);
  resolveAssetHandles();
}

uint32_t textureNameOf(const char *name, int offset) {
  // `name` must be registered, and `offset` must stay inside its series.
  return textureRegistry().entries[findTexture(name) + offset].glName;
}

void startSnowFrame(bool pushBase) {
  setRestingGlState();
  gfx::activeTexture(1);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::textureEnv(gfx::TextureEnv::Modulate);
  // Unit 0 comes second so that it stays active for the texture matrix below.
  gfx::activeTexture(0);
  gfx::enable(gfx::Capability::Texture2D);
  gfx::textureEnv(gfx::TextureEnv::Modulate);
  gfx::matrixMode(gfx::MatrixStack::Texture);
  gfx::loadIdentity();
  gfx::matrixMode(gfx::MatrixStack::Modelview);
  gfx::loadIdentity();
  if (pushBase) gfx::pushMatrix();
  setPerspective(0, screenWidth(), screenHeight());
  gfx::colour(255, 255, 255);
  gfx::depthMask(true);
  forgetBoundTexture();
  // Divided by 80 this gives 1250, which is 2 past a whole 16-frame cycle.
  demoTime = 100000;
}
