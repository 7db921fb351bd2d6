// The caustic backdrop family: the shared steps (caustic quad, snowfall, fir
// glints, binding by name) and the three scenes made mostly of them: the fir
// glint backdrop under the greetings, the caustic corridor and the fog layers.
// Needs the texture registry and binding, the camera, the billboards and the
// random cube points.
#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/show_assets.h"

#include "assets/texture_registry.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "demo/timeline.h"
#include "render/billboards.h"
#include "render/camera.h"
#include "render/gfx.h"
#include "render/screen.h"
#include "render/texture_binding.h"

#include <cmath>

namespace {

// A square of half-side h in the plane z = 0, the whole texture once.
void drawTexturedSquare(float h) {
  gfx::begin(gfx::Primitive::Quads);
  gfx::texCoord(0, 0);
  gfx::vertex(-h, -h, 0);
  gfx::texCoord(0, 1);
  gfx::vertex(-h, h, 0);
  gfx::texCoord(1, 1);
  gfx::vertex(h, h, 0);
  gfx::texCoord(1, 0);
  gfx::vertex(h, -h, 0);
  gfx::end();
}

}  // namespace

void beginAdditiveScreenPass() {
  setOrthoScreen();
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::disable(gfx::Capability::DepthTest);
}

int snowfallFrame(int t) { return pingPongFrame(t / 80, 15); }

void bindNamedTexture(const TextureHandle &texture, int offset) {
  const int index = texture.index;
  if (index < 0 || offset < 0 || offset > textureRegistry().lastIndex - index) return;
  bindTexture(index + offset);
}

void drawCausticBackdrop(int64_t t, unsigned char r, unsigned char g, unsigned char b) {
  bindNamedTexture(kCaust00Bmp, causticFrame(t));
  gfx::colour(r, g, b);
  // A quarter of the caustic image, magnified over the whole screen.
  gfx::begin(gfx::Primitive::Quads);
  gfx::texCoord(0, 0);
  gfx::vertex(-1, -1);
  gfx::texCoord(0, 0.25f);
  gfx::vertex(-1, 1);
  gfx::texCoord(0.25f, 0.25f);
  gfx::vertex(1, 1);
  gfx::texCoord(0.25f, 0);
  gfx::vertex(1, -1);
  gfx::end();
}

void drawSnowfall(int t, int count) {
  // The pitch keeps the billboard basis defined for a camera looking along z.
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  pitchCamera(3);
  gfx::colour(64, 64, 128);
  // The flakes do not fall: the whole field turns.
  gfx::rotate(0.03 * t, 1, 1, 1);
  beginBillboards();
  bindNamedTexture(kSnow01Bmp, snowfallFrame(t));
  for (int i = 0; i < count; ++i) {
    const Vector3 &p = randomCubePoints[i];
    drawBillboard(p.x, p.y, p.z, 0.01f);
  }
}

void drawFirGlintQuads(int t) {
  bindNamedTexture(kElo4kaBmp);
  gfx::colour(32, 32, 48);
  gfx::rotate(0.03 * t, 1, 1, 1);
  for (int i = 0; i < 500; ++i) {
    const Vector3 &p = randomCubePoints[i];
    gfx::pushMatrix();
    gfx::translate(p.x, p.y, p.z);
    gfx::rotate(2 * i + 0.1 * t, 1, 1, 1);
    drawTexturedSquare(0.1f);
    gfx::popMatrix();
  }
  bindNamedTexture(kEndBmp);
  for (int i = 0; i < 500; ++i) {
    const Vector3 &p = randomCubePoints[i];
    gfx::pushMatrix();
    gfx::translate(p.x, p.y, p.z);
    gfx::scale(2, 2, 2);
    gfx::rotate(2 * i + 0.1 * t, 1, 1, 1);
    gfx::rotate(2 * i + 0.1 * t + 30, 1, 1, 1);
    drawTexturedSquare(0.1f);
    gfx::popMatrix();
  }
}

void firGlintBackdrop(int t) {
  gfx::pushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 128, 128, 168);
  drawFirGlintQuads(t);
  setPerspective(0, screenWidth(), screenHeight());
  gfx::popMatrix();
  gfx::pushMatrix();
  drawSnowfall(t, 1000);
  gfx::disable(gfx::Capability::Blend);
  gfx::popMatrix();
  gfx::enable(gfx::Capability::DepthTest);
}

void corridorScene(int t) {
  gfx::pushMatrix();
  // The corridor texture scrolls one full repeat per second; in the gentle
  // show one in eight seconds, so its bright bands sweep each place well
  // under three times a second.
  const double repeatsPerMs = gentleTimeline() ? 0.000125 : 0.001;
  float f = static_cast<float>(std::fmod(repeatsPerMs * t, 1.0));
  setCamera(3, 0, 0, 1, 0, 0, 0, 1, 0);
  pitchCamera(10 * std::cos(t / 800.0));
  rollCamera(10 * std::sin(t / 800.0));
  yawCamera(10 * std::sin(t / 400.0));
  bindNamedTexture(kCaust00Bmp);
  // Colour, blending and projection are whatever the frame holds here: white,
  // blending off, depth test on, and the previous frame's last projection.
  struct Corner {
    float x, y, z, s, u;
  };
  const Corner quads[12] = {
      // side wall
      {-3, -0.5f, -6, 0, f},
      {-3, -0.5f, 6, 0, f + 1},
      {-3, 0.5f, 6, 1, f + 1},
      {-3, 0.5f, -6, 1, f},
      // upper plane
      {-3, 0.25f, -3, 0, f},
      {-3, 0.25f, 3, 0, f + 1},
      {3, 0.25f, 3, 1, f + 1},
      {3, 0.25f, -3, 1, f},
      // lower plane
      {-3, -0.25f, -3, 0, f},
      {-3, -0.25f, 3, 0, f + 1},
      {3, -0.25f, 3, 1, f + 1},
      {3, -0.25f, -3, 1, f},
  };
  gfx::begin(gfx::Primitive::Quads);
  for (const Corner &c : quads) {
    gfx::texCoord(c.s, c.u);
    gfx::vertex(c.x, c.y, c.z);
  }
  gfx::end();
  gfx::popMatrix();
  firGlintBackdrop(t);
}

void fogLayersScene(int t, int keepMatrix) {
  if (keepMatrix) gfx::pushMatrix();
  setOrthoScreen();
  bindNamedTexture(kTumanBmp);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::disable(gfx::Capability::DepthTest);
  // Layer 0 turns steadily; the others swing ahead of and behind it.
  for (int i = 0; i < 4; ++i) {
    gfx::colour(64, 64, 64);
    gfx::pushMatrix();
    gfx::scale(1.8f, 1.8f, 1.8f);
    gfx::rotate(0.025 * t + i * std::sin(t / 600.0), 0, 0, 1);
    drawTexturedSquare(1);
    gfx::popMatrix();
  }
  setPerspective(0, screenWidth(), screenHeight());
  drawSnowfall(t, 1000);
  gfx::disable(gfx::Capability::Blend);
  if (keepMatrix) gfx::popMatrix();
}
