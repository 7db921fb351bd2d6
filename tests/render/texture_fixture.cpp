// Hand-made test textures, uploaded through the registry's own upload path.
#include "tests/render/texture_fixture.h"

#include "assets/asset_handles.h"
#include "assets/texture_pack.h"
#include "assets/texture_registry.h"
#include "render/texture_binding.h"
#include "render/texture_upload.h"
#include "tests/support/gl_context.h"

// Registers a texture under the given name, fills the shared pixel buffer from the texel callback,
// uploads it and returns its registry index; the buffer's size must be set before the upload,
// which is not passed one.
int addFixtureTexture(const char *name, int width, int height, Texel (*texel)(int x, int y)) {
  registerTexture(name, 255, kTextureKindPlain);
  const int index = findTexture(name);
  // Bitmap order: the bottom row first.
  uint8_t *out = pixelBuffer().bytes;
  // The callback counts y from the top, so its row 0 is written last.
  for (int row = height - 1; row >= 0; --row)
    for (int x = 0; x < width; ++x)
      for (uint8_t channel : texel(x, row)) *out++ = channel;
  pixelBuffer().width = width;
  pixelBuffer().height = height;
  uploadOpaque(textureRegistry().entries[index].glName, false);
  texturePackEntry(index) = TexturePackEntry{};
  texturePackEntry(index).width = width;
  texturePackEntry(index).height = height;
  forgetBoundTexture();
  resolveAssetHandles();
  return index;
}

Texel screenPixel(int x, int y) {
  // y counts from the top of the 600-row window and readPixel's from the bottom: 184 reads row
  // 415.
  const auto p = readPixel(x, 599 - y);
  return {p[0], p[1], p[2]};
}
