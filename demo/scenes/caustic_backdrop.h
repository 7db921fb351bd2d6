// The caustic backdrop family: the shared steps that most scenes of the second
// half build their look from (an additive caustic quad over the screen, a turning
// field of tiny snowflakes, a field of fir and glint sprites), and the texture
// binding by name that every scene uses. Needs the texture registry and binding,
// the camera, the billboards and the random cube points.
#pragma once

#include <cstdint>

#include "assets/asset_handles.h"

// The caustics advance one frame every 40 ms and repeat every 1280 ms (32 frames).
inline int causticFrame(int64_t t) { return static_cast<int>((t / 40) % 32); }

// The snowflake frame of the snowfall: ping-pong over 15 steps of 80 ms.
int snowfallFrame(int t);

// Binds the texture `offset` entries after `texture` in registry order (a
// series such as "CAUST00.BMP" + k). When the name is missing, or the series
// would run past the registry's last entry, nothing is bound.
void bindNamedTexture(const TextureHandle &texture, int offset = 0);

// The 2D projection, additive blending (one, one) and no depth test: the
// start of the screen-space pass of every scene of this family.
void beginAdditiveScreenPass();

// One screen quad with a magnified quarter of caustic frame causticFrame(t), in
// colour (r, g, b). The caller has set the 2D projection and its blend and depth
// state.
void drawCausticBackdrop(int64_t t, unsigned char r, unsigned char g, unsigned char b);

// `count` tiny snowflake billboards at the random cube points, seen from a fixed
// camera and turned as a whole by 0.03 degrees per ms about (1, 1, 1). Loads the
// camera's view matrix. The caller has set the 45-degree perspective and blending.
void drawSnowfall(int t, int count);

// 500 fir sprites and 500 glint sprites at the screen positions of the cube
// points, all turning. The caller has set the 2D projection and additive blending.
void drawFirGlintQuads(int t);
