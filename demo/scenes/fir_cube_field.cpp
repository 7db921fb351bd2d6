// The fir cube field: 150 small spinning fir-textured cubes outlined with dim
// lines and tied each to the next, the cloud slowly rolling and breathing over
// a bright caustic backdrop. Needs the caustic backdrop steps, the camera and
// the random cube points.
#include "demo/scenes/fir_cube_field.h"
#include "demo/scenes/show_assets.h"

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "platform/gl.h"
#include "render/camera.h"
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
  glBegin(GL_QUADS);
  for (const CubeCorner &c : cubeFaces) {
    glTexCoord2f(c.s, c.t);
    glVertex3f(c.x, c.y, c.z);
  }
  glEnd();
}

void drawCubeEdges() {
  glBegin(GL_LINES);
  for (const auto &v : cubeEdges) glVertex3fv(v);
  glEnd();
}

void firBackdropScene(int t) {
  // The backdrop quad is drawn with the blend and depth-test state that the
  // previous frame's last drawing left.
  glDepthMask(GL_FALSE);
  glPushMatrix();
  setOrthoScreen();
  drawCausticBackdrop(t, 128, 128, 192);
  glPopMatrix();
  glDepthMask(GL_TRUE);

  bindNamedTexture(kElo4kaBmp);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);

  // The cloud rolls slowly and breathes.
  setPerspective(90, screenWidth, screenHeight);
  setCamera(0, 0, 3.5f, 0, 0, 1, 0, 1, 0);
  glRotated(0.01 * t, 0, 0, 1);
  const double breath = 1.5 + 0.1 * std::cos(t / 500.0);
  glScaled(breath, breath, breath);

  for (int i = 0; i < 150; ++i) {
    const Vector3 &p = randomCubePoints[i];
    const Vector3 &next = randomCubePoints[i + 1];
    glColor3ub(32, 32, 64);
    glPushMatrix();
    glTranslatef(5 * p.x, 5 * p.y, 5 * p.z);
    glScalef(0.25f, 0.25f, 0.25f);
    glRotated(0.03 * t + 21 * i, 1, 1, 1);
    drawTexturedCube();
    glDisable(GL_TEXTURE_2D);
    drawCubeEdges();
    glPopMatrix();
    // The tether to the next cube, untextured as well.
    glColor3ub(16, 16, 32);
    glBegin(GL_LINES);
    glVertex3f(5 * p.x, 5 * p.y, 5 * p.z);
    glVertex3f(5 * next.x, 5 * next.y, 5 * next.z);
    glEnd();
    glEnable(GL_TEXTURE_2D);
  }
}
