// The snowflake ring and grid: big soft animated snowflakes circling one
// behind the other in front of a gently swaying camera on the x axis, and a
// three-dimensional grid of 147 small copies of such a ring. The flakes move
// with demoTime; the scene's own time only fades the ring in and shrinks the
// grid. Needs the registry and binding, the camera, the billboards and demoTime.
#include "demo/scenes/snowflake_ring.h"
#include "demo/scenes/show_assets.h"

#include "render/gfx.h"

#include <algorithm>
#include <cmath>

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/scenes.h"
#include "platform/clock.h"
#include "render/billboards.h"
#include "render/camera.h"

namespace {

// The camera looks down -x, pitched by 3 degrees and swaying with demoTime.
void setRingCamera() {
  setCamera(3, 0, 0, 0, 0, 0, 0, 1, 0);
  pitchCamera(3);
  pitchCamera(static_cast<float>(5 * std::cos(demoTime / 1200.0)));
  yawCamera(static_cast<float>(5 * std::sin(demoTime / 1200.0)));
  beginBillboards();
}

// Flake n circles with phase demoTime / 400 + 250n radians on an ellipse of
// half-axes `height` (vertical) and 0.5 (across), 0.5n behind the nearest.
void drawRingFlake(int n, float height, float size) {
  double phase = demoTime / 400.0 + 250.0 * n;
  drawBillboard(-0.5f * n, static_cast<float>(height * std::cos(phase)),
                static_cast<float>(0.5 * std::sin(phase)), size);
}

}  // namespace

int snowflakeRingLevel(int t, int length) {
  // A ring without a fade-in length is at full brightness at once.
  if (length <= 0) return 256;
  return std::min(256, static_cast<int>(2.0 * t / length * 256));
}

int snowflakeRingGrey(int n, int level) { return static_cast<int>(n * 16 * level / 256.0); }

float snowflakeGridSize(int t, int length) { return 3 * (1 - 0.4f * t / length); }

void snowflakeRingScene(int t, int length) {
  gfx::pushMatrix();
  setRingCamera();
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  int level = snowflakeRingLevel(t, length);
  for (int n = 7; n >= 0; --n) {
    auto grey = static_cast<unsigned char>(snowflakeRingGrey(n, level));
    gfx::colour(grey, grey, grey);
    bindNamedTexture(kSnej01Bmp, pingPongFrame(static_cast<int>(demoTime / 80) + 2 * n, 16));
    drawRingFlake(n, 0.5f + 0.1f * n, 3);
  }
  gfx::disable(gfx::Capability::Blend);
  gfx::popMatrix();
}

void snowflakeGridScene(int t, int length) {
  gfx::pushMatrix();
  // The billboard basis comes before the translations and scales, which keep
  // its directions.
  setRingCamera();
  float size = snowflakeGridSize(t, length);
  for (int i = -1; i <= 1; ++i) {
    for (int j = -3; j <= 3; ++j) {
      for (int k = -3; k <= 3; ++k) {
        gfx::pushMatrix();
        gfx::translate(1.5f * j, 2.0f * k, 3.0f * i);
        gfx::scale(0.3f, 0.3f, 0.3f);
        gfx::disable(gfx::Capability::DepthTest);
        gfx::enable(gfx::Capability::Blend);
        gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
        gfx::colour(24, 24, 36);
        bindNamedTexture(kSn04Bmp);
        for (int n = 7; n >= 0; --n) drawRingFlake(n, 0.5f + 0.05f * n, size);
        gfx::disable(gfx::Capability::Blend);
        gfx::popMatrix();
      }
    }
  }
  gfx::popMatrix();
}
