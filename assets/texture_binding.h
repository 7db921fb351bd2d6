// Texture binding by registry index: the one-entry cache of the last bound
// index (the frame cycle forgets it at the start and end of every frame),
// alpha blending for constant-alpha and colour-keyed entries, and the second
// texture unit that adds the current animation frame of an animated entry.
// Needs the registry and the pack records, demoTime, and a GL context.
#pragma once

#include <string>

#include "assets/texture_pack.h"

// The registry index bound last, or -1 when the next bind must do its work.
extern int lastBoundTexture;
// bindTexture switched GL_BLEND on for the bound entry.
extern bool textureBlendOn;
// Texture unit 1 is enabled for an animated entry (mesh drawing then sends
// texture coordinates for both units).
extern bool secondTextureUnitOn;
// Per registry index, the registry indices of its animation frames.
extern int animationFrames[kTextureCapacity][kMaxAnimationFrames];

void forgetBoundTexture();
// A new context: nothing bound, no blending, unit 1 off, as at start-up.
void resetTextureBinding();
void bindTexture(int index);
// Ends a textured draw: blending and the second unit off; the cache stays.
void resetTextureState();

// Mesh material names, then animation frame names, become registry indices.
// False with a one-line `error` when a frame name is not registered.
bool resolveAssetNames(std::string *error = nullptr);
