// Screen-space image rectangles. The drawn rectangle is one pixel wider and
// taller than the difference of the source bounds, while the texture range
// runs exactly from the left/top bound to the right/bottom one.
#include "render/image_rect.h"

#include "platform/gl.h"

#include "assets/texture_binding.h"
#include "assets/texture_registry.h"
#include "render/screen.h"

// The quotient is rounded to float before the shift to the -1..1 range.
float pixelToScreenX(int px) { return static_cast<float>(static_cast<double>(px + px) / screenWidth) - 1.0f; }

float pixelToScreenY(int py) {
  return static_cast<float>(static_cast<double>(py * -2) / screenHeight) + 1.0f;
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
  glBegin(GL_QUADS);
  glTexCoord2f(s0, t0);
  glVertex2f(x0, y0);
  glTexCoord2f(s0, t1);
  glVertex2f(x0, y1);
  glTexCoord2f(s1, t1);
  glVertex2f(x1, y1);
  glTexCoord2f(s1, t0);
  glVertex2f(x1, y0);
  glEnd();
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
  glColor3ub(r, g, b);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
  glEnable(GL_TEXTURE_2D);
}
