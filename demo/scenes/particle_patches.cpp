// The particle patch scenes: a stream of two-tone strands, fifty wavy spark
// patches with the snowflake sheet stack, and drifting fur patches with the
// snowflake ring, each over the caustic backdrop and under the snowfall. Needs
// the caustic backdrop steps, the snowflake ring scene, the texture binding,
// the camera and the random cube points.
#include "demo/scenes/particle_patches.h"
#include "demo/scenes/show_assets.h"

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "render/camera.h"
#include "render/gfx.h"
#include "render/screen.h"

#include <cmath>

float driftX(float pointX, int t) {
  double x = 4 * pointX + 0.001 * (t - 2000);
  while (x > 2) x -= 4;
  return static_cast<float>(x);
}

void drawWaveStrand(int t, gfx::Primitive primitive) {
  const double w = 0.001 * t;
  gfx::disable(gfx::Capability::Texture2D);
  gfx::begin(primitive);
  for (int k = 0; k < 16; ++k) {
    const uint8_t c = static_cast<uint8_t>(3 * k + 12);
    gfx::colour(12, 12, 48);
    gfx::vertex(-0.06f, 0.03f * (k - 2), 0.03 * std::cos(k + w));
    gfx::colour(c, c, 48);
    gfx::vertex(-0.06f, 0.03f * (k - 1), 0.03 * std::cos(k + 1 + w));
    gfx::colour(12, 12, 48);
    gfx::vertex(-0.03f, 0.03f * (k - 1), 0.03 * std::cos(k + 2 + w));
    gfx::colour(c, c, 48);
    gfx::vertex(-0.03f, 0.03f * (k - 2), 0.03 * std::cos(k + 1 + w));
  }
  gfx::end();
  gfx::enable(gfx::Capability::Texture2D);
}

namespace {

// Places object i of a swarm (at its cube point, x drifting when asked) and
// turns it by 2i + 0.1t about (1, 1, 1). The caller pushes and pops.
void placeSwarmObject(int i, int t, bool drift) {
  const Vector3 &p = randomCubePoints[i];
  gfx::translate(drift ? driftX(p.x, t) : p.x, p.y, p.z);
  gfx::rotate(2 * i + 0.1 * t, 1, 1, 1);
}

// Back to the 45-degree perspective after the screen pass, then the snowfall.
void endScreenPassWithSnowfall(int t, bool depthTest) {
  setPerspective(0, screenWidth(), screenHeight());
  gfx::popMatrix();
  if (depthTest) gfx::enable(gfx::Capability::DepthTest);
  drawSnowfall(t, 1000);
  gfx::disable(gfx::Capability::Blend);
}

// A spark patch: 4 x 4 cells of 0.1, rippling in depth, the whole image once.
void drawSparkPatch(int t) {
  const double w = 0.001 * t;
  gfx::begin(gfx::Primitive::Quads);
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 4; ++k) {
      gfx::texCoord(j / 4.0f, k / 4.0f);
      gfx::vertex(0.1f * (j - 2), 0.1f * (k - 2), 0.1 * std::cos(j + k + w));
      gfx::texCoord(j / 4.0f, (k + 1) / 4.0f);
      gfx::vertex(0.1f * (j - 2), 0.1f * (k - 1), 0.1 * std::cos(j + k + 1 + w));
      gfx::texCoord((j + 1) / 4.0f, (k + 1) / 4.0f);
      gfx::vertex(0.1f * (j - 1), 0.1f * (k - 1), 0.1 * std::cos(j + k + 2 + w));
      gfx::texCoord((j + 1) / 4.0f, k / 4.0f);
      gfx::vertex(0.1f * (j - 1), 0.1f * (k - 2), 0.1 * std::cos(j + k + 1 + w));
    }
  }
  gfx::end();
}

// A fur patch of object i: a 4 x 4 grid whose lines ripple by more than a cell,
// so the texture folds over itself.
void drawFurPatch(int i, int t) {
  const double r = 0.003 * t;
  float xs[5], ys[5];
  for (int m = 0; m <= 4; ++m) {
    const double phase = 0.5 * (m + i - 2) + r;
    xs[m] = static_cast<float>(0.03 * (m - 2) + 0.1 * std::cos(phase));
    ys[m] = static_cast<float>(0.03 * (m - 2) + 0.1 * std::sin(phase));
  }
  gfx::begin(gfx::Primitive::Quads);
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 4; ++k) {
      gfx::texCoord(j / 4.0f, k / 4.0f);
      gfx::vertex(xs[j], ys[k], 0);
      gfx::texCoord((j + 1) / 4.0f, k / 4.0f);
      gfx::vertex(xs[j + 1], ys[k], 0);
      gfx::texCoord((j + 1) / 4.0f, (k + 1) / 4.0f);
      gfx::vertex(xs[j + 1], ys[k + 1], 0);
      gfx::texCoord(j / 4.0f, (k + 1) / 4.0f);
      gfx::vertex(xs[j], ys[k + 1], 0);
    }
  }
  gfx::end();
}

// One flat sheet over -1..1 as 20 x 20 cells, the whole texture once.
void drawFlatSheet() {
  gfx::begin(gfx::Primitive::Quads);
  for (int a = 0; a < 20; ++a) {
    for (int b = 0; b < 20; ++b) {
      gfx::texCoord(0.05f * a, 0.05f * b);
      gfx::vertex(0.1f * (a - 10), 0.1f * (b - 10), 0);
      gfx::texCoord(0.05f * (a + 1), 0.05f * b);
      gfx::vertex(0.1f * (a - 9), 0.1f * (b - 10), 0);
      gfx::texCoord(0.05f * (a + 1), 0.05f * (b + 1));
      gfx::vertex(0.1f * (a - 9), 0.1f * (b - 9), 0);
      gfx::texCoord(0.05f * a, 0.05f * (b + 1));
      gfx::vertex(0.1f * (a - 10), 0.1f * (b - 9), 0);
    }
  }
  gfx::end();
}

}  // namespace

void sparkStreamScene(int t) {
  // No push: the growth stays on the frame's matrix until a matrix load.
  const double s = 1 + 0.2 * t / 10000;
  gfx::scale(s, s, s);
  gfx::pushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 96, 96, 128);
  // Texturing is off for the strands; the bind still sets its blend side.
  bindNamedTexture(kSparksBmp);
  gfx::colour(12, 12, 48);
  gfx::rotate(0.03 * t, 1, 1, 1);
  for (int i = 0; i < 700; ++i) {
    gfx::pushMatrix();
    placeSwarmObject(i, t, true);
    drawWaveStrand(t, gfx::Primitive::Triangles);
    gfx::popMatrix();
  }
  endScreenPassWithSnowfall(t, true);
}

void sparkPatchesScene(int t) {
  gfx::pushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 96, 96, 128);
  bindNamedTexture(kSparksBmp);
  gfx::rotate(0.03 * t, 1, 1, 1);
  gfx::colour(12, 12, 48);
  for (int i = 0; i < 50; ++i) {
    gfx::pushMatrix();
    placeSwarmObject(i, t, false);
    drawSparkPatch(t);
    gfx::popMatrix();
  }
  endScreenPassWithSnowfall(t, true);
  snowflakeSheetStack(t);
}

void snowflakeSheetStack(int t) {
  const double z = 0.24 * std::cos(t / 400.0) * std::sin(t / 600.0);
  gfx::translate(0.03 * std::cos(t / 500.0), 0.03 * std::sin(t / 700.0), z);
  const double s = 1.2 + 0.5 * z;
  gfx::scale(s, s, s);
  gfx::disable(gfx::Capability::DepthTest);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  // Neighbouring sheets show frames two steps apart, so the stack shimmers.
  for (int n = 15; n >= 0; --n) {
    gfx::pushMatrix();
    gfx::rotate(45.5 * n + 0.01 * t, 1, 1, 1);
    gfx::colour(32, 32, 32);
    bindNamedTexture(kSnej01Bmp, pingPongFrame(t / 80 + 2 * n, 16));
    drawFlatSheet();
    gfx::popMatrix();
  }
  gfx::disable(gfx::Capability::Blend);
}

void furSnowScene(int t) {
  gfx::pushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 96, 96, 128);
  bindNamedTexture(kFurtexBmp);
  gfx::colour(12, 12, 48);
  gfx::rotate(0.03 * t, 1, 1, 1);
  for (int i = 0; i < 700; ++i) {
    gfx::pushMatrix();
    placeSwarmObject(i, t, true);
    drawFurPatch(i, t);
    gfx::enable(gfx::Capability::Texture2D);
    gfx::popMatrix();
  }
  endScreenPassWithSnowfall(t, false);
  snowflakeRingScene(t, 10000);
}
