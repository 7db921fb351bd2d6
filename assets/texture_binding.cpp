// Texture binding modes: the bind cache, blending for constant-alpha and
// colour-keyed entries, the animated second unit, and the resolution of
// animation frame names.
#include "assets/texture_binding.h"

#include <cmath>

#include "assets/mesh_pack.h"
#include "platform/clock.h"
#include "platform/gl.h"

int lastBoundTexture = -1;
bool textureBlendOn = false;
bool secondTextureUnitOn = false;
int animationFrames[kTextureCapacity][kMaxAnimationFrames];

namespace {

void secondUnitOff() {
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
}

// The animation frame shown at demoTime; a period of 0 holds frame 0.
int animationFrame(const TexturePackEntry &e) {
  if (e.frameCount == 1 || e.framePeriod <= 0) return 0;
  int64_t q = demoTime / e.framePeriod;
  return static_cast<int>(std::fmod(static_cast<double>(q), static_cast<double>(e.frameCount)));
}

}  // namespace

void forgetBoundTexture() { lastBoundTexture = -1; }

void resetTextureBinding() {
  lastBoundTexture = -1;
  textureBlendOn = false;
  secondTextureUnitOn = false;
}

void bindTexture(int index) {
  if (index == lastBoundTexture) return;
  if (textureBlendOn) {
    glDisable(GL_BLEND);
    textureBlendOn = false;
  }
  // A name that was not found: texture object 0, plain, reading no record.
  if (index < 0 || index > textureRegistry.lastIndex) {
    if (secondTextureUnitOn) secondUnitOff();
    glBindTexture(GL_TEXTURE_2D, 0);
    secondTextureUnitOn = false;
    lastBoundTexture = index;
    return;
  }
  const TexturePackEntry &e = texturePackEntries[index];
  if (e.constantAlphaFlag == 1 || e.colourKeyFlag == 1) {
    textureBlendOn = true;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  if (e.frameCount == 0) {
    if (secondTextureUnitOn) secondUnitOff();
    glBindTexture(GL_TEXTURE_2D, textureRegistry.entries[index].glName);
    secondTextureUnitOn = false;
  } else {
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, textureRegistry.entries[index].glName);
    secondTextureUnitOn = true;
    const int frame = animationFrames[index][animationFrame(e)];
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    // Unit 1 stays active: the mesh drawing sends both units' coordinates.
    glBindTexture(GL_TEXTURE_2D, frame >= 0 ? textureRegistry.entries[frame].glName : 0);
  }
  lastBoundTexture = index;
}

void resetTextureState() {
  // The blend flag stays set: the next bind of another index disables
  // blending once more before applying its own mode.
  if (textureBlendOn) glDisable(GL_BLEND);
  if (secondTextureUnitOn) {
    secondUnitOff();
    secondTextureUnitOn = false;
  }
}

bool resolveAssetNames(std::string *error) {
  resolveMeshMaterials();
  for (int i = 0; i <= textureRegistry.lastIndex; ++i) {
    TexturePackEntry &e = texturePackEntries[i];
    if (e.frameCount == 0) continue;
    for (int j = 0; j < e.frameCount; ++j) {
      animationFrames[i][j] = findTexture(e.frameNames[j]);
      if (animationFrames[i][j] < 0) {
        if (error)
          *error = "texture pack (resource 778), entry " + std::to_string(i) + " \"" +
                   textureRegistry.entries[i].name + "\": animation frame " + std::to_string(j) + " \"" +
                   e.frameNames[j] + "\" is not a texture";
        return false;
      }
    }
    e.frameCombine = e.frameCombine == 0 ? GL_MODULATE : GL_ADD;
  }
  return true;
}
