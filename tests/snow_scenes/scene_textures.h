// The registry the snow scenes look their textures up in, for the tests on
// GL and on the recording back end alike.
#pragma once

#include <cstdint>

// The caustic, snow and snowflake series in pack order, then the single
// textures. Sparks are left out on request where a test needs a failing
// look-up. Resolves the asset handles.
void registerSceneTextures(bool withSparks);
// The texture name of the entry `offset` past the one called `name`.
uint32_t textureNameOf(const char *name, int offset = 0);
