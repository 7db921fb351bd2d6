// The star lattice: a tumbling 14 x 14 x 14 lattice of coloured lines whose
// points breathe, a star on every point and a thousand large snowflakes, over a
// dim caustic backdrop. The scene reads demoTime itself. Needs the caustic
// backdrop steps, the billboards, the camera and the random cube points.
#include "demo/scenes/star_lattice.h"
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

namespace {

// r times (the truncated sine term plus 128), truncated; 256 wraps to 0 in
// the byte.
unsigned char latticeBlue(double r, double amplitude, double angle) {
  const int term = static_cast<int>(amplitude * std::sin(angle)) + 128;
  return static_cast<unsigned char>(static_cast<int>(r * term));
}

void emitLatticeVertex(unsigned char grey, unsigned char blue, float x, float y, float z) {
  gfx::colour(grey, grey, blue);
  gfx::vertex(x, y, z);
}

}  // namespace

LatticePoint latticePoint(int i, int j, int k, int64_t T) {
  // The weight is 0 at the corner (-7, -7, -7) and 1 at the centre: the wobble
  // is frozen at the edge and fastest in the middle.
  const double r = 1 - (i * i + j * j + k * k) / 147.0;
  const auto position = [&](int m) {
    return static_cast<float>(2.5 * m + 0.75 * std::cos(0.001 * m * r * static_cast<double>(T)));
  };
  LatticePoint p;
  p.x = position(i);
  p.y = position(j);
  p.z = position(k);
  p.x1 = position(i + 1);
  p.y1 = position(j + 1);
  p.z1 = position(k + 1);
  p.grey = static_cast<unsigned char>(static_cast<int>(64 * r));
  p.blue[0] = latticeBlue(r, 128, 2 * p.x + p.y + p.z);
  p.blue[1] = latticeBlue(r, 96, p.x + 2 * p.y + p.z1);
  p.blue[2] = latticeBlue(r, 64, p.x + 3 * p.y1 + p.z);
  p.blue[3] = latticeBlue(r, 32, p.x1 + 2 * p.y + p.z);
  return p;
}

void starLatticeScene() {
  const int64_t T = demoTime;
  gfx::pushMatrix();
  gfx::depthMask(false);
  gfx::pushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(T, 64, 64, 96);
  gfx::popMatrix();

  // The view keeps tumbling at 20 degrees per second about each of its axes.
  setPerspective(90, screenWidth(), screenHeight());
  setCamera(0, 0, 3.5f, 0, 0, 1, 0, 1, 0);
  pitchCamera(3);
  const float tumble = static_cast<float>(0.02 * static_cast<double>(T));
  rollCamera(tumble);
  yawCamera(tumble);
  pitchCamera(tumble);

  // The lines add their colour to the backdrop (blending still additive,
  // depth test off).
  gfx::disable(gfx::Capability::Texture2D);
  gfx::begin(gfx::Primitive::Lines);
  for (int i = -7; i < 7; ++i) {
    for (int j = -7; j < 7; ++j) {
      for (int k = -7; k < 7; ++k) {
        const LatticePoint p = latticePoint(i, j, k, T);
        emitLatticeVertex(p.grey, p.blue[0], p.x, p.y, p.z);
        emitLatticeVertex(p.grey, p.blue[1], p.x, p.y, p.z1);
        emitLatticeVertex(p.grey, p.blue[0], p.x, p.y, p.z);
        emitLatticeVertex(p.grey, p.blue[2], p.x, p.y1, p.z);
        emitLatticeVertex(p.grey, p.blue[0], p.x, p.y, p.z);
        emitLatticeVertex(p.grey, p.blue[3], p.x1, p.y, p.z);
      }
    }
  }
  gfx::end();
  gfx::enable(gfx::Capability::Texture2D);

  gfx::colour(128, 128, 255);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  beginBillboards();
  bindNamedTexture(kStarBmp);
  gfx::depthMask(false);
  for (int i = -7; i < 7; ++i) {
    for (int j = -7; j < 7; ++j) {
      for (int k = -7; k < 7; ++k) {
        const LatticePoint p = latticePoint(i, j, k, T);
        drawBillboard(p.x, p.y, p.z, 0.5f);
      }
    }
  }

  // Twenty groups of fifty flakes, one snowflake frame apart, all advancing
  // every 40 ms.
  for (int n = 0; n < 1000; ++n) {
    if (n % 50 == 0) bindNamedTexture(kSnej01Bmp, pingPongFrame(static_cast<int>(T / 40 + n / 50), 16));
    const Vector3 &c = randomCubePoints[n];
    drawBillboard(4 * c.x, 4 * c.y, 4 * c.z, 0.1f);
  }
  gfx::disable(gfx::Capability::Blend);
  gfx::depthMask(true);
  gfx::popMatrix();
}
