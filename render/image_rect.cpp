// Screen-space image rectangles. The drawn rectangle is one pixel wider and
// taller than the difference of the source bounds, while the texture range
// runs exactly from the left/top bound to the right/bottom one.
#include "render/image_rect.h"

#include "assets/texture_registry.h"
#include "render/gfx.h"
#include "render/screen.h"
#include "render/texture_binding.h"

// The quotient is rounded to float before the shift to the -1..1 range.
float pixelToScreenX(int px) {
  return static_cast<float>(static_cast<double>(px + px) / screenWidth()) - 1.0f;
}

float pixelToScreenY(int py) {
  return static_cast<float>(static_cast<double>(py * -2) / screenHeight()) + 1.0f;
}

void drawBoundImageRect(int x, int y, int srcLeft, int srcTop, int srcRight, int srcBottom,
                        int textureIndex) {
  const double w = textureWidth(textureIndex);
  const double h = textureHeight(textureIndex);
  // An index without an image has no texel scale: nothing to draw.
  if (w <= 0 || h <= 0) {
    resetTextureState();
    return;
  }
  const float x0 = pixelToScreenX(x);
  const float y0 = pixelToScreenY(y);
  const float x1 = pixelToScreenX(x + srcRight - srcLeft + 1);
  const float y1 = pixelToScreenY(y + srcBottom - srcTop + 1);
  // The picture's top row is at t = 1.
  const float s0 = static_cast<float>(srcLeft / w);
  const float s1 = static_cast<float>(srcRight / w);
  const float t0 = static_cast<float>(1 - srcTop / h);
  const float t1 = static_cast<float>(1 - srcBottom / h);
  gfx::begin(gfx::Primitive::Quads);
  gfx::texCoord(s0, t0);
  gfx::vertex(x0, y0);
  gfx::texCoord(s0, t1);
  gfx::vertex(x0, y1);
  gfx::texCoord(s1, t1);
  gfx::vertex(x1, y1);
  gfx::texCoord(s1, t0);
  gfx::vertex(x1, y0);
  gfx::end();
  resetTextureState();
}

void drawImageRect(int x, int y, int srcLeft, int srcTop, int srcRight, int srcBottom,
                   const TextureHandle &texture) {
  const int index = texture.index;
  if (index < 0) return;
  bindTexture(index);
  drawBoundImageRect(x, y, srcLeft, srcTop, srcRight, srcBottom, index);
}

void drawSolidRect(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b) {
  gfx::colour(r, g, b);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::begin(gfx::Primitive::Quads);
  gfx::vertex(x0, y0);
  gfx::vertex(x1, y0);
  gfx::vertex(x1, y1);
  gfx::vertex(x0, y1);
  gfx::end();
  gfx::enable(gfx::Capability::Texture2D);
}
