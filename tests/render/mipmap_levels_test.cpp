// The modern back end's mipmap levels against GLU's: the same picture
// uploaded with a mipmap chain through the legacy back end (gluBuild2DMipmaps)
// and halved level by level here must give the same bytes on every level.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/gfx.h"
#include "render/mipmap_levels.h"
#include "tests/support/gl_context.h"

namespace {

struct Case {
  int width, height, channels;
};

// Bytes that differ in every bit and every neighbour, so that any other
// rounding or pairing shows.
std::vector<uint8_t> testPicture(const Case &c) {
  std::vector<uint8_t> p(static_cast<size_t>(c.width * c.height * c.channels));
  uint32_t x = 12345;
  for (uint8_t &b : p) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return p;
}

}  // namespace

TEST(MipmapLevels, EveryLevelIsGlusBoxFilter) {
  requireGlContext();
  // Square, wide, tall, and the one-texel-wide chains.
  const Case cases[] = {{8, 8, 3}, {16, 4, 4}, {4, 16, 3}, {8, 1, 4}, {1, 8, 3}};
  for (const Case &c : cases) {
    MipmapLevel level;
    level.width = c.width;
    level.height = c.height;
    level.pixels = testPicture(c);
    gfx::TextureImage image;
    image.width = c.width;
    image.height = c.height;
    image.format = c.channels == 4 ? gfx::PixelFormat::Rgba : gfx::PixelFormat::Rgb;
    image.pixels = level.pixels.data();
    image.mipmaps = true;
    const uint32_t name = gfx::newTextureName();
    gfx::uploadTexture(name, image);
    const GLenum format = c.channels == 4 ? GL_RGBA : GL_RGB;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int n = 1; level.width > 1 || level.height > 1; ++n) {
      level = halvedLevel(level, c.channels);
      GLint width = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_WIDTH, &width);
      EXPECT_EQ(width, level.width) << c.width << "x" << c.height << " level " << n;
      std::vector<uint8_t> theirs(level.pixels.size());
      glGetTexImage(GL_TEXTURE_2D, n, format, GL_UNSIGNED_BYTE, theirs.data());
      EXPECT_EQ(theirs, level.pixels) << c.width << "x" << c.height << " level " << n;
    }
    glDeleteTextures(1, &name);
  }
}
