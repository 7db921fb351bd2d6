// The registry the snow scenes look their textures up in, and the state their
// frames start from, for the tests on GL and on the recording back end alike.
#pragma once

#include <cstdint>

// The caustic, snow and snowflake series in pack order, then the single
// textures. Sparks are left out on request where a test needs a failing
// look-up. Resolves the asset handles.
void registerSceneTextures(bool withSparks);
// The texture name of the entry `offset` past the one called `name`.
uint32_t textureNameOf(const char *name, int offset = 0);

// A frame start in the resting state: unit 0 textured and unit 1 off, both
// modulating, the texture and model-view matrices the identity (with
// `pushBase`, the frame's base matrix pushed), the 45-degree perspective,
// white, depth writes on, an empty bind cache, demoTime 100000.
void startSnowFrame(bool pushBase);
