// Pictures placed 1:1 in window pixels: a rectangle of texels cut out of a
// registry texture, drawn with its top-left corner at a pixel position, and
// plain coloured rectangles. Callers select setOrthoScreen first; nothing here
// touches a matrix. Needs the texture registry and binding, screenWidth and
// screenHeight.
#pragma once

#include <cstdint>

#include "assets/asset_handles.h"

// Pixel coordinates (origin top-left, y down) to the -1..1 screen coordinates.
float pixelToScreenX(int px);
float pixelToScreenY(int py);

// Binds the texture and draws texels srcLeft..srcRight x srcTop..srcBottom
// (from the picture's top-left) at pixel (x, y), one pixel per texel step plus
// one. A name that is not in the registry draws nothing.
void drawImageRect(int x, int y, int srcLeft, int srcTop, int srcRight, int srcBottom,
                   const TextureHandle &texture);
// The same with a texture the caller has already bound (animation frames); an
// index without an image draws nothing.
void drawBoundImageRect(int x, int y, int srcLeft, int srcTop, int srcRight, int srcBottom, int textureIndex);
// An untextured quad between two opposite corners in screen coordinates; leaves
// the colour set and texturing on.
void drawSolidRect(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b);
