// The fir cube field: 150 small spinning fir-textured cubes outlined with dim
// lines and tied each to the next, the cloud slowly rolling and breathing over
// a bright caustic backdrop. Needs the caustic backdrop steps, the camera and
// the random cube points.
#include "demo/scenes/fir_cube_field.h"
#include "demo/scenes/show_assets.h"

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "render/camera.h"
#include "render/gfx.h"
#include "render/screen.h"

#include <cmath>

namespace {

struct CubeCorner {
  float s, t;
  float x, y, z;
};

// Faces z = -1, z = 1, x = -1, x = 1, y = -1, y = 1, four corners each.
constexpr CubeCorner cubeFaces[24] = {
    {0, 0, -1, -1, -1}, {0, 1, -1, 1, -1},  {1, 1, 1, 1, -1},  {1, 0, 1, -1, -1},  {0, 0, -1, -1, 1},
    {0, 1, -1, 1, 1},   {1, 1, 1, 1, 1},    {1, 0, 1, -1, 1},  {0, 0, -1, -1, -1}, {0, 1, -1, -1, 1},
    {1, 1, -1, 1, 1},   {1, 0, -1, 1, -1},  {0, 0, 1, -1, -1}, {0, 1, 1, -1, 1},   {1, 1, 1, 1, 1},
    {1, 0, 1, 1, -1},   {0, 0, -1, -1, -1}, {0, 1, -1, -1, 1}, {1, 1, 1, -1, 1},   {1, 0, 1, -1, -1},
    {0, 0, -1, 1, -1},  {0, 1, -1, 1, 1},   {1, 1, 1, 1, 1},   {1, 0, 1, 1, -1},
};

constexpr float cubeEdges[24][3] = {
    {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1},
    {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1},
    {-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1},
};

}  // namespace

void drawTexturedCube() {
  gfx::begin(gfx::Primitive::Quads);
  for (const CubeCorner &c : cubeFaces) {
    gfx::texCoord(c.s, c.t);
    gfx::vertex(c.x, c.y, c.z);
  }
  gfx::end();
}

void drawCubeEdges() {
  gfx::begin(gfx::Primitive::Lines);
  for (const auto &v : cubeEdges) gfx::vertex(v[0], v[1], v[2]);
  gfx::end();
}

void firBackdropScene(int t) {
  // The backdrop quad is drawn with the blend and depth-test state that the
  // previous frame's last drawing left.
  gfx::depthMask(false);
  gfx::pushMatrix();
  setOrthoScreen();
  drawCausticBackdrop(t, 128, 128, 192);
  gfx::popMatrix();
  gfx::depthMask(true);

  bindNamedTexture(kElo4kaBmp);
  gfx::disable(gfx::Capability::DepthTest);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);

  // The cloud rolls slowly and breathes.
  setPerspective(90, screenWidth(), screenHeight());
  setCamera(0, 0, 3.5f, 0, 0, 1, 0, 1, 0);
  gfx::rotate(0.01 * t, 0, 0, 1);
  const double breath = 1.5 + 0.1 * std::cos(t / 500.0);
  gfx::scale(breath, breath, breath);

  for (int i = 0; i < 150; ++i) {
    const Vector3 &p = randomCubePoints[i];
    const Vector3 &next = randomCubePoints[i + 1];
    gfx::colour(32, 32, 64);
    gfx::pushMatrix();
    gfx::translate(5 * p.x, 5 * p.y, 5 * p.z);
    gfx::scale(0.25f, 0.25f, 0.25f);
    gfx::rotate(0.03 * t + 21 * i, 1, 1, 1);
    drawTexturedCube();
    gfx::disable(gfx::Capability::Texture2D);
    drawCubeEdges();
    gfx::popMatrix();
    // The tether to the next cube, untextured as well.
    gfx::colour(16, 16, 32);
    gfx::begin(gfx::Primitive::Lines);
    gfx::vertex(5 * p.x, 5 * p.y, 5 * p.z);
    gfx::vertex(5 * next.x, 5 * next.y, 5 * next.z);
    gfx::end();
    gfx::enable(gfx::Capability::Texture2D);
  }
}
