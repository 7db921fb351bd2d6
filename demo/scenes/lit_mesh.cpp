// The shader-lit mesh scene: the camera glides towards the ship, lit by the
// program of slot 0, while sixteen small figures pulse in two rows beside it;
// over them the caustic backdrop, 300 thin spinning strands, and a deep field
// of 7000 fog, snow and star billboards. Needs the mesh table and drawing, the
// shader table, the caustic backdrop and wave strand steps, the billboards and
// the random point tables.
#include "demo/scenes/lit_mesh.h"
#include "demo/scenes/show_assets.h"

#include <cmath>

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/particle_patches.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "render/billboards.h"
#include "render/camera.h"
#include "render/gfx.h"
#include "render/mesh_draw.h"
#include "render/screen.h"
#include "render/shaders.h"

namespace {

// The figures stand in two columns moving towards +x; each row gives the
// column (0: A, 1: B) and the y and z of one figure.
struct FigurePlace {
  int column;
  float y, z;
};
constexpr FigurePlace kFigures[16] = {
    {0, 0, -0.4f},     {0, 0, -1.2f},    {0, 0, 0.4f},     {0, 0, 1.2f},
    {1, 0, -0.3f},     {1, 0, -1.0f},    {1, 0, 0.3f},     {1, 0, 1.0f},
    {0, 0.5f, -0.3f},  {0, 0.4f, -1.1f}, {0, 0.45f, 0.3f}, {0, 0.3f, 1.1f},
    {1, 0.45f, -0.4f}, {1, 0.3f, -1.2f}, {1, 0.4f, 0.4f},  {1, 0.5f, 1.2f},
};

void drawMeshPass(int t) {
  setPerspective(0, screenWidth(), screenHeight());
  gfx::pushMatrix();
  gfx::lookAt(4 - 0.0002 * t, 1, 0, 0, 0, 0, 0, 1, 0);
  const double m = 0.5 * std::cos(t / 400.0);

  gfx::colour(128, 128, 196);
  const float columns[2] = {static_cast<float>(0.00035 * t - 2.5), static_cast<float>(0.00035 * t - 1.0)};
  for (const FigurePlace &f : kFigures)
    drawPulsingMorph(kFigurePoseA.index, kFigurePoseB.index, columns[f.column], f.y, f.z, 0, 200, 0, 0.1f, t);

  useShaderProgram(0);
  setUniformVec4(0, "eyePos", Vector4{2, 0, 0, 1});
  setUniformVec4(0, "lightPos", Vector4{2, 1, 0, 1});
  drawMesh(kShipMesh.index, 0, 0, 0, static_cast<float>(10 + m), static_cast<float>(30 + 3 * m),
           static_cast<float>(10 + m), 0.6f);
  gfx::popMatrix();
  useFixedFunction();
}

void drawScreenLayer(int t) {
  gfx::depthMask(false);
  gfx::pushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 96, 96, 128);
  // Only the bind's blend side effects matter: the strands are untextured.
  bindNamedTexture(kStarBmp);
  gfx::colour(64, 64, 128);
  gfx::rotate(static_cast<float>(0.03 * t), 1, 1, 1);
  for (int i = 0; i < 300; ++i) {
    const Vector3 &p = randomCubePoints[i];
    gfx::pushMatrix();
    gfx::translate(p.x, p.y, p.z);
    gfx::rotate(static_cast<float>(2 * i + 0.1 * t), 1, 1, 1);
    drawWaveStrand(t, gfx::Primitive::Lines);
    gfx::popMatrix();
  }
  setPerspective(0, screenWidth(), screenHeight());
  gfx::popMatrix();
  gfx::enable(gfx::Capability::DepthTest);
}

// Additive, depth-tested against the meshes, depth writes still off.
void drawBillboardField(int t) {
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  pitchCamera(3);
  gfx::colour(16, 16, 32);
  gfx::pushMatrix();
  gfx::rotate(static_cast<float>(0.03 * t), 1, 1, 1);
  beginBillboards();
  bindNamedTexture(kTumanBmp);
  float factor = 1;
  for (int i = 0; i < 7000; ++i) {
    if (i == 3500) {
      bindNamedTexture(kSn03Bmp);
      factor = 0.35f;
      gfx::colour(64, 64, 128);
    } else if (i == 5500) {
      bindNamedTexture(kStarBmp);
      factor = 0.8f;
      gfx::colour(96, 96, 150);
    }
    // The unit-cube points first, then the wide field.
    const Vector3 &p = randomPoints[i];
    drawBillboard(p.x, p.y, p.z, 0.1f * factor);
  }
  gfx::disable(gfx::Capability::Blend);
  gfx::popMatrix();
  gfx::depthMask(true);
  gfx::colour(255, 255, 255);
}

}  // namespace

float pulseWeight(int t) {
  double phase = std::fmod(t, 1000.0) / 1000;
  return static_cast<float>(std::fmod(t, 2000.0) < 1000 ? phase : 1 - phase);
}

void drawPulsingMorph(int meshA, int meshB, float x, float y, float z, float rx, float ry, float rz,
                      float scale, int t) {
  drawMeshMorph(meshA, meshB, x, y, z, rx, ry, rz, scale, pulseWeight(t));
}

void litMeshScene(int t) {
  drawMeshPass(t);
  drawScreenLayer(t);
  drawBillboardField(t);
}
