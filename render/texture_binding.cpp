// Texture binding modes: the bind cache, blending for constant-alpha and
// colour-keyed entries, and the animated second unit.
#include "render/texture_binding.h"

#include <cmath>

#include "assets/texture_pack.h"
#include "platform/clock.h"
#include "render/gfx.h"
#include "render/render_context.h"

namespace {

TextureBindCache &cache() { return renderContext().binding; }

void secondUnitOff() {
  gfx::activeTexture(1);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::activeTexture(0);
  gfx::enable(gfx::Capability::Texture2D);
}

// The animation frame shown at demoTime; a period of 0 holds frame 0.
int animationFrame(const TexturePackEntry &e) {
  if (e.frameCount == 1 || e.framePeriod <= 0) return 0;
  int64_t q = demoTime / e.framePeriod;
  return static_cast<int>(std::fmod(static_cast<double>(q), static_cast<double>(e.frameCount)));
}

uint32_t textureName(int index) { return textureRegistry().entries[index].glName; }

}  // namespace

const TextureBindCache &textureBindCache() { return cache(); }

void forgetBoundTexture() { cache().lastBound = -1; }

void resetTextureBinding() { cache() = TextureBindCache{}; }

void bindTexture(int index) {
  TextureBindCache &c = cache();
  if (index == c.lastBound) return;
  if (c.blendOn) {
    gfx::disable(gfx::Capability::Blend);
    c.blendOn = false;
  }
  // A name that was not found: no texture, plain, reading no record.
  if (index < 0 || index > textureRegistry().lastIndex) {
    if (c.secondUnitOn) secondUnitOff();
    gfx::bindTexture(0);
    c.secondUnitOn = false;
    c.lastBound = index;
    return;
  }
  const TexturePackEntry &e = texturePackEntry(index);
  if (e.constantAlphaFlag == 1 || e.colourKeyFlag == 1) {
    c.blendOn = true;
    gfx::enable(gfx::Capability::Blend);
    gfx::blendFunc(gfx::BlendFactor::SrcAlpha, gfx::BlendFactor::OneMinusSrcAlpha);
  }
  if (e.frameCount == 0) {
    if (c.secondUnitOn) secondUnitOff();
    gfx::bindTexture(textureName(index));
    c.secondUnitOn = false;
  } else {
    gfx::activeTexture(0);
    gfx::enable(gfx::Capability::Texture2D);
    gfx::textureEnv(gfx::TextureEnv::Modulate);
    gfx::bindTexture(textureName(index));
    c.secondUnitOn = true;
    const int frame = e.frameIndices[animationFrame(e)];
    gfx::activeTexture(1);
    gfx::enable(gfx::Capability::Texture2D);
    gfx::textureEnv(gfx::TextureEnv::Add);
    // Unit 1 stays active: the mesh drawing sends both units' coordinates.
    gfx::bindTexture(frame >= 0 ? textureName(frame) : 0);
  }
  c.lastBound = index;
}

void resetTextureState() {
  // The blend flag stays set: the next bind of another index disables
  // blending once more before applying its own mode.
  if (cache().blendOn) gfx::disable(gfx::Capability::Blend);
  endSecondTextureUnit();
}

void endSecondTextureUnit() {
  TextureBindCache &c = cache();
  if (!c.secondUnitOn) return;
  secondUnitOff();
  c.secondUnitOn = false;
}
