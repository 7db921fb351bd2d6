// The loading picture. 128 columns of the left texture and 32 of the right one,
// 100 rows each: 16000 quads in two immediate-mode batches, every cell with its
// own grey level modulating the texture.
#include "demo/loading_screen.h"
#include "demo/scenes/show_assets.h"

#include "render/gfx.h"

#include "assets/texture_registry.h"
#include "platform/clock.h"
#include "render/camera.h"
#include "render/texture_binding.h"

namespace {

constexpr int kRows = 100;

// Horizontal extent of one column, in texture and screen coordinates.
struct Column {
  float s0, s1, x0, x1;
};

// Left part: columns 0 to 127 spread the whole texture over 512 pixels.
Column leftColumn(int i) {
  return {static_cast<float>(i) * 0.0078125f, static_cast<float>(i + 1) * 0.0078125f,
          static_cast<float>(i) * 1.28f * 0.0078125f - 1.0f,
          static_cast<float>(i + 1) * 1.28f * 0.0078125f - 1.0f};
}

// Right part: columns 128 to 159 show the left 288 of 512 texels over the
// remaining 288 pixels.
Column rightColumn(int i) {
  const float k0 = static_cast<float>(i - 128);
  const float k1 = static_cast<float>(i - 127);
  return {k0 * 0.5625f * 0.03125f, k1 * 0.5625f * 0.03125f, k0 * 0.72f * 0.03125f + 0.28f,
          k1 * 0.72f * 0.03125f + 0.28f};
}

void drawPart(const TextureHandle &texture, int firstColumn, int lastColumn, Column (*column)(int)) {
  bindTexture(texture.index);
  gfx::begin(gfx::Primitive::Quads);
  for (int i = firstColumn; i <= lastColumn; ++i) {
    const Column c = column(i);
    for (int j = 0; j < kRows; ++j) {
      const float t0 = 1.0f - static_cast<float>(j) / 100.0f;
      const float t1 = 1.0f - static_cast<float>(j + 1) / 100.0f;
      const float y0 = 1.0f - static_cast<float>(j) * 1.7066667f / 100.0f;
      const float y1 = 1.0f - static_cast<float>(j + 1) * 1.7066667f / 100.0f;
      const float grey = loadingCellGrey(i, j, demoTime);
      gfx::colourFloat(grey, grey, grey);
      gfx::texCoord(c.s0, t0);
      gfx::vertex(c.x0, y0);
      gfx::texCoord(c.s0, t1);
      gfx::vertex(c.x0, y1);
      gfx::texCoord(c.s1, t1);
      gfx::vertex(c.x1, y1);
      gfx::texCoord(c.s1, t0);
      gfx::vertex(c.x1, y0);
    }
  }
  gfx::end();
}

}  // namespace

float loadingCellGrey(int i, int j, int64_t ms) {
  float f = static_cast<float>(static_cast<double>(800 - 4 * i) * (400.0 - 3.5 * j) *
                               static_cast<double>(ms) / 450 / 400 / 200);
  if (f > 1) f = 1;
  return 1 - f;
}

void loadingScreen(int restartClock) {
  if ((restartClock & 0xFF) == 1) demoTime = 0;
  setOrthoScreen();
  drawPart(kLoading1Bmp, 0, 127, leftColumn);
  drawPart(kLoading2Bmp, 128, 159, rightColumn);
}
