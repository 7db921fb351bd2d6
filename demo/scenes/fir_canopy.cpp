// The fir canopy: looking up at a slowly turning canopy of fir sprites through
// which two chains of stripe ribbons coil, with big snowflakes drifting around,
// over a dark caustic backdrop. Needs the caustic backdrop steps, the
// billboards, the camera, demoTime and the random cube points.
#include "demo/scenes/fir_canopy.h"
#include "demo/scenes/show_assets.h"

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "platform/clock.h"
#include "render/billboards.h"
#include "render/camera.h"
#include "render/gfx.h"
#include "render/screen.h"

#include <cmath>

float canopySway(int index, int row, int t) {
  const double r = 1 - row * row / 147.0;
  return static_cast<float>(0.8 * index + 0.8 * std::cos(0.0002 * index * r * t));
}

void drawStripeRibbons() {
  const double T = static_cast<double>(demoTime);
  constexpr float step = 0.0982125f;
  for (int n = 0; n < 50; ++n) {
    gfx::translate(0.03f * n, 0, 0);
    gfx::rotate(5 * n + 0.001 * T, n + 1, 2 * n + 1, 1);
    gfx::begin(gfx::Primitive::Quads);
    float f = 0, z = -8, s = 0;
    for (int q = 0; q < 64; ++q) {
      f += step;
      z += 0.25f;
      // A figure eight: (2.5 cos f, 2.5 sin 2f).
      const float x0 = 2.5f * std::cos(f), y0 = 5 * std::sin(f) * std::cos(f);
      const float x1 = 2.5f * std::cos(f + step), y1 = 5 * std::sin(f + step) * std::cos(f + step);
      gfx::texCoord(s, 0);
      gfx::vertex(x0, y0, z - 0.3f);
      gfx::texCoord(s, 1);
      gfx::vertex(x0, y0, z + 0.3f);
      gfx::texCoord(s + 1 / 64.0f, 1);
      gfx::vertex(x1, y1, z + 0.55f);
      gfx::texCoord(s + 1 / 64.0f, 0);
      gfx::vertex(x1, y1, z - 0.05f);
      s += 1 / 64.0f;
    }
    gfx::end();
  }
}

void firTreeScene(int t) {
  gfx::depthMask(false);
  gfx::pushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 32, 32, 48);
  gfx::popMatrix();

  // Looking straight up the y axis, sinking one unit in ten seconds.
  setPerspective(90, screenWidth(), screenHeight());
  setCamera(0, static_cast<float>(-1 - 0.0001 * t), 0, 0, 0, 0, 1, 0, 0);
  gfx::scale(1.5f, 1.5f, 1.5f);
  gfx::rotate(0.03 * t, 0, 1, 0);

  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::colour(48, 48, 64);
  beginBillboards();
  gfx::depthMask(false);
  for (int i = -7; i < 7; ++i) {
    for (int j = -7; j < 7; ++j) {
      bindNamedTexture(kElo4kaBmp);
      drawBillboard(canopySway(i, i, t), 0.8f, canopySway(j, i, t), 1);
    }
  }

  // Twice the product of the stripe and what lies behind it.
  bindNamedTexture(kPoloskaBmp);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::DstColour, gfx::BlendFactor::SrcColour);
  gfx::colour(255, 255, 255);
  gfx::pushMatrix();
  gfx::translate(-2, 0, 0);
  drawStripeRibbons();
  gfx::popMatrix();

  // The same chain enlarged by 1.2 and added faintly.
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::colour(64, 64, 64);
  gfx::scale(1.2f, 1.2f, 1.2f);
  gfx::pushMatrix();
  gfx::translate(-2, 0, 0);
  drawStripeRibbons();
  gfx::popMatrix();

  gfx::disable(gfx::Capability::Blend);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::SrcColour, gfx::BlendFactor::One);
  beginBillboards();
  bindNamedTexture(kSn02Bmp);
  gfx::depthMask(false);
  for (int n = 0; n < 100; ++n) {
    const Vector3 &c = randomCubePoints[n];
    drawBillboard(4 * c.x, 4 * c.y, 4 * c.z, 0.5f);
  }
  gfx::disable(gfx::Capability::Blend);
  gfx::depthMask(true);
}
