// Texture binding by registry index: the one-entry cache of the last bound
// index (the frame cycle forgets it at the start and end of every frame),
// alpha blending for constant-alpha and colour-keyed entries, and the second
// texture unit that adds the current animation frame of an animated entry.
// The cache is the render context's. Needs the registry and the pack records,
// demoTime, and the drawing interface.
#pragma once

struct TextureBindCache {
  // The registry index bound last, or -1 when the next bind must do its work.
  int lastBound = -1;
  // bindTexture switched blending on for the bound entry.
  bool blendOn = false;
  // Texture unit 1 is enabled for an animated entry (mesh drawing then sends
  // texture coordinates for both units).
  bool secondUnitOn = false;
};
const TextureBindCache &textureBindCache();

void forgetBoundTexture();
// A new context: nothing bound, no blending, unit 1 off, as at start-up.
void resetTextureBinding();
void bindTexture(int index);
// Ends a textured draw: blending and the second unit off; the cache stays.
void resetTextureState();
// Unit 1 off, unit 0 active and on again, when a bind turned unit 1 on.
void endSecondTextureUnit();
