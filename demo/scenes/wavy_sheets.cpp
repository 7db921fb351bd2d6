// The wavy sheet scenes: stacks of large textured squares, each layer turned by
// its own angle about a common diagonal axis and all spinning slowly, added on
// top of each other into a shimmering kaleidoscope; four of them then add a
// field of snow billboards seen through a fixed camera. Needs the registry and
// binding, the camera, the billboards and the random point tables.
#include "demo/scenes/wavy_sheets.h"
#include "demo/scenes/show_assets.h"

#include "render/gfx.h"

#include <cmath>

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "render/billboards.h"
#include "render/camera.h"
#include "render/screen.h"

namespace {

struct Grey {
  unsigned char r, g, b;
};

// Layers n = count - 1 down to 0, each pushed, turned by
// layerAngle * n + spin about (1, 1, axisZ), coloured, scaled, then drawn by
// drawLayer(n) (which binds and emits the geometry), and popped.
template <typename DrawLayer>
void drawSheetStack(int count, float layerAngle, float spin, float axisZ, Grey colour, float scale,
                    DrawLayer drawLayer) {
  for (int n = count - 1; n >= 0; --n) {
    gfx::pushMatrix();
    gfx::rotate(layerAngle * n + spin, 1, 1, axisZ);
    gfx::colour(colour.r, colour.g, colour.b);
    if (scale != 1) gfx::scale(scale, scale, scale);
    drawLayer(n);
    gfx::popMatrix();
  }
}

void drawWavySheetBatch(SheetKind kind, float w) {
  gfx::begin(gfx::Primitive::Quads);
  drawWavySheet(kind, w);
  gfx::end();
}

// The sixteen broken snow sheets: each layer shows the snow animation two
// frames ahead of the one before, stepping every 80 ms.
void drawSnowSheetStack(int t, Grey colour) {
  drawSheetStack(16, 22.5f, 0.01f * t, 1, colour, 1, [t](int n) {
    bindNamedTexture(kSnej01Bmp, pingPongFrame(t / 80 + 2 * n, 16));
    drawWavySheetBatch(SheetKind::Broken, 0.001f * t);
  });
}

void resetTextureMatrix() {
  gfx::matrixMode(gfx::MatrixStack::Texture);
  gfx::loadIdentity();
  gfx::matrixMode(gfx::MatrixStack::Modelview);
}

// The snow field that follows a stack: billboards at the field points, seen
// from (0, 0, 2) and turned about the vertical axis.
struct SnowField {
  bool ownProjection;  // set the 45-degree perspective and reset the texture matrix
  bool sway;           // the intro's camera sway
  Grey colour;
  const TextureHandle &texture;
  int frame;
  int count;
  float size;
};

void drawSnowField(int t, const SnowField &field) {
  gfx::pushMatrix();
  if (field.ownProjection) setPerspective(0, screenWidth(), screenHeight());
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  pitchCamera(3);
  if (field.sway) {
    float a = static_cast<float>(std::cos(t / 900.0));
    pitchCamera(a);
    yawCamera(a);
    rollCamera(a);
  }
  gfx::colour(field.colour.r, field.colour.g, field.colour.b);
  gfx::rotate(0.03f * t, 0, 1, 0);
  if (field.ownProjection) resetTextureMatrix();
  beginBillboards();
  bindNamedTexture(field.texture, field.frame);
  for (int i = 0; i < field.count; ++i) {
    const Vector3 &p = randomFieldPoints[i];
    drawBillboard(p.x, p.y, p.z, field.size);
  }
  gfx::disable(gfx::Capability::DepthTest);
  gfx::popMatrix();
}

// The snow sheets with their field, shared by the intro (sway, 1000 flakes)
// and the later snow sheets (no sway, 2000 flakes).
void drawSnowSheets(int t, bool sway, int flakes) {
  // The texture turns about its corner and is shifted by half a repeat.
  gfx::matrixMode(gfx::MatrixStack::Texture);
  gfx::loadIdentity();
  gfx::translate(0.5f, 0.5f, 0);
  gfx::rotate(0.03f * t, 0, 0, 1);
  gfx::matrixMode(gfx::MatrixStack::Modelview);

  gfx::disable(gfx::Capability::DepthTest);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  drawSnowSheetStack(t, {16, 16, 32});

  drawSnowField(t, {true, sway, {128, 128, 255}, kSnow01Bmp, pingPongFrame(t / 80, 16), flakes, 0.03f});

  setOrthoScreen();
  // Carries over to the next scene of the frame.
  gfx::rotate(0.03f * t, 0, 0, 1);
  resetTextureMatrix();
  gfx::disable(gfx::Capability::Blend);
}

// The eight-layer stacks: turned by 45 degrees a layer about (1, 1, 2 + 0.001t),
// whose axis drifts with time, and enlarged by 1.2.
template <typename DrawLayer>
void drawDriftingStack(int t, unsigned char grey, const TextureHandle &texture, DrawLayer drawLayer) {
  drawSheetStack(8, 45, 0.03f * t, 2 + 0.001f * t, {grey, grey, grey}, 1.2f, [&](int) {
    bindNamedTexture(texture);
    drawLayer();
  });
}

}  // namespace

std::array<float, 4> wavySheetHeights(SheetKind kind, int i, int j, float w) {
  float d = static_cast<float>(i + j);
  if (kind == SheetKind::Broken) {
    // Shared corners disagree: a neighbour takes a sine where this cell takes a cosine.
    return {0.1f * std::cos(d + w), 0.1f * std::sin(d + 1 + w), 0.1f * std::sin(d + 2 + w),
            0.1f * std::cos(d + 1 + w)};
  }
  return {0.1f * std::cos(0.2f * d + w), 0.1f * std::cos(0.2f * (d + 1) + w),
          0.1f * std::cos(0.2f * (d + 2) + w), 0.1f * std::cos(0.2f * (d + 1) + w)};
}

void drawWavySheet(SheetKind kind, float w) {
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      std::array<float, 4> h = wavySheetHeights(kind, i, j, w);
      float x0 = 0.1f * (i - 10), x1 = 0.1f * (i - 9);
      float y0 = 0.1f * (j - 10), y1 = 0.1f * (j - 9);
      float s0 = 0.05f * i, s1 = 0.05f * (i + 1);
      float t0 = 0.05f * j, t1 = 0.05f * (j + 1);
      gfx::texCoord(s0, t0);
      gfx::vertex(x0, y0, h[0]);
      gfx::texCoord(s1, t0);
      gfx::vertex(x1, y0, h[1]);
      gfx::texCoord(s1, t1);
      gfx::vertex(x1, y1, h[2]);
      gfx::texCoord(s0, t1);
      gfx::vertex(x0, y1, h[3]);
    }
  }
}

SheetProjection introProjection(int t) {
  for (int k = 0; k < 4; ++k) {
    if (500 + 4000 * k <= t && t < 2500 + 4000 * k) return SheetProjection::Perspective;
  }
  return t > 500 ? SheetProjection::Flat : SheetProjection::Unchanged;
}

void snowSheetsIntroScene(int t) {
  switch (introProjection(t)) {
    case SheetProjection::Flat: setOrthoScreen(); break;
    case SheetProjection::Perspective: setPerspective(0, screenWidth(), screenHeight()); break;
    case SheetProjection::Unchanged: break;
  }
  drawSnowSheets(t, true, 1000);
}

void snowSheetsScene(int t) { drawSnowSheets(t, false, 2000); }

void causticSheetsScene(int t) {
  // No push: the stack shrinks by one percent a second on the caller's matrix.
  float s = static_cast<float>(1 - 0.1 * (t / 10000.0));
  gfx::scale(s, s, s);
  gfx::disable(gfx::Capability::DepthTest);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  // The snow sheets' colours times 0.67, truncated per channel.
  drawSnowSheetStack(t, {10, 10, 21});
  drawSnowField(t, {false, false, {85, 85, 170}, kSn03Bmp, 0, 1000, 0.05f});
}

void glowSheetsScene(int t, int keepMatrix) {
  // Only the low byte of the flag counts.
  bool keep = (keepMatrix & 0xff) != 0;
  if (keep) gfx::pushMatrix();
  gfx::disable(gfx::Capability::DepthTest);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  drawSheetStack(16, 22.5f, 0.05f * t, 1, {32, 32, 64}, 1.3f, [t](int) {
    bindNamedTexture(kEndBmp);
    drawWavySheetBatch(SheetKind::Broken, 0.001f * t);
  });
  gfx::disable(gfx::Capability::Blend);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);

  // No push: the camera and its rotation stay on the modelview.
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  pitchCamera(3);
  gfx::colour(64, 64, 128);
  gfx::rotate(0.03f * t, 1, 1, 1);
  beginBillboards();
  bindNamedTexture(kSn04Bmp);
  for (int i = 0; i < 200; ++i) {
    if (i == 100) bindNamedTexture(kSn03Bmp);
    const Vector3 &p = randomCubePoints[i];
    drawBillboard(p.x, p.y, p.z, 0.1f);
  }
  gfx::disable(gfx::Capability::Blend);
  if (keep) gfx::popMatrix();
}

void firSheetsScene(int t) {
  setOrthoScreen();
  gfx::disable(gfx::Capability::DepthTest);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  drawDriftingStack(t, 48, kElo4kaBmp, [t] { drawWavySheetBatch(SheetKind::Smooth, 0.003f * t); });
  gfx::disable(gfx::Capability::Blend);
  gfx::enable(gfx::Capability::DepthTest);
}

void starSpinScene(int t) {
  setOrthoScreen();
  gfx::disable(gfx::Capability::DepthTest);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::depthMask(false);
  float h = static_cast<float>(0.1 * std::cos(0.003 * t));
  drawDriftingStack(t, 32, kStarBmp, [h] {
    gfx::begin(gfx::Primitive::Quads);
    gfx::texCoord(0, 0);
    gfx::vertex(-1, -1, h);
    gfx::texCoord(0, 1);
    gfx::vertex(-1, 1, h);
    gfx::texCoord(1, 1);
    gfx::vertex(1, 1, h);
    gfx::texCoord(1, 0);
    gfx::vertex(1, -1, h);
    gfx::end();
  });
  gfx::disable(gfx::Capability::Blend);
  gfx::enable(gfx::Capability::DepthTest);
  gfx::depthMask(true);
}
