// The caustic backdrop family: the shared steps (caustic quad, snowfall, fir
// glints, binding by name) and the three scenes made mostly of them: the fir
// glint backdrop under the greetings, the caustic corridor and the fog layers.
// Needs the texture registry and binding, the camera, the billboards and the
// random cube points.
#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/show_assets.h"

#include "assets/texture_binding.h"
#include "assets/texture_registry.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "platform/gl.h"
#include "render/billboards.h"
#include "render/camera.h"
#include "render/screen.h"

#include <cmath>

namespace {

// A square of half-side h in the plane z = 0, the whole texture once.
void drawTexturedSquare(float h) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-h, -h, 0);
  glTexCoord2f(0, 1);
  glVertex3f(-h, h, 0);
  glTexCoord2f(1, 1);
  glVertex3f(h, h, 0);
  glTexCoord2f(1, 0);
  glVertex3f(h, -h, 0);
  glEnd();
}

}  // namespace

void beginAdditiveScreenPass() {
  setOrthoScreen();
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_DEPTH_TEST);
}

int snowfallFrame(int t) { return pingPongFrame(t / 80, 15); }

void bindNamedTexture(const TextureHandle &texture, int offset) {
  const int index = texture.index;
  if (index < 0 || offset < 0 || offset > textureRegistry.lastIndex - index) return;
  bindTexture(index + offset);
}

void drawCausticBackdrop(int64_t t, unsigned char r, unsigned char g, unsigned char b) {
  bindNamedTexture(kCaust00Bmp, causticFrame(t));
  glColor3ub(r, g, b);
  // A quarter of the caustic image, magnified over the whole screen.
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(0, 0.25f);
  glVertex2f(-1, 1);
  glTexCoord2f(0.25f, 0.25f);
  glVertex2f(1, 1);
  glTexCoord2f(0.25f, 0);
  glVertex2f(1, -1);
  glEnd();
}

void drawSnowfall(int t, int count) {
  // The pitch keeps the billboard basis defined for a camera looking along z.
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  pitchCamera(3);
  glColor3ub(64, 64, 128);
  // The flakes do not fall: the whole field turns.
  glRotatef(0.03 * t, 1, 1, 1);
  beginBillboards();
  bindNamedTexture(kSnow01Bmp, snowfallFrame(t));
  for (int i = 0; i < count; ++i) {
    const Vector3 &p = randomCubePoints[i];
    drawBillboard(p.x, p.y, p.z, 0.01f);
  }
}

void drawFirGlintQuads(int t) {
  bindNamedTexture(kElo4kaBmp);
  glColor3ub(32, 32, 48);
  glRotatef(0.03 * t, 1, 1, 1);
  for (int i = 0; i < 500; ++i) {
    const Vector3 &p = randomCubePoints[i];
    glPushMatrix();
    glTranslatef(p.x, p.y, p.z);
    glRotatef(2 * i + 0.1 * t, 1, 1, 1);
    drawTexturedSquare(0.1f);
    glPopMatrix();
  }
  bindNamedTexture(kEndBmp);
  for (int i = 0; i < 500; ++i) {
    const Vector3 &p = randomCubePoints[i];
    glPushMatrix();
    glTranslatef(p.x, p.y, p.z);
    glScalef(2, 2, 2);
    glRotatef(2 * i + 0.1 * t, 1, 1, 1);
    glRotatef(2 * i + 0.1 * t + 30, 1, 1, 1);
    drawTexturedSquare(0.1f);
    glPopMatrix();
  }
}

void firGlintBackdrop(int t) {
  glPushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 128, 128, 168);
  drawFirGlintQuads(t);
  setPerspective(0, screenWidth, screenHeight);
  glPopMatrix();
  glPushMatrix();
  drawSnowfall(t, 1000);
  glDisable(GL_BLEND);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
}

void corridorScene(int t) {
  glPushMatrix();
  // The corridor texture scrolls one full repeat per second.
  float f = static_cast<float>(std::fmod(0.001 * t, 1.0));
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
  glBegin(GL_QUADS);
  for (const Corner &c : quads) {
    glTexCoord2f(c.s, c.u);
    glVertex3f(c.x, c.y, c.z);
  }
  glEnd();
  glPopMatrix();
  firGlintBackdrop(t);
}

void fogLayersScene(int t, int keepMatrix) {
  if (keepMatrix) glPushMatrix();
  setOrthoScreen();
  bindNamedTexture(kTumanBmp);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_DEPTH_TEST);
  // Layer 0 turns steadily; the others swing ahead of and behind it.
  for (int i = 0; i < 4; ++i) {
    glColor3ub(64, 64, 64);
    glPushMatrix();
    glScalef(1.8f, 1.8f, 1.8f);
    glRotatef(0.025 * t + i * std::sin(t / 600.0), 0, 0, 1);
    drawTexturedSquare(1);
    glPopMatrix();
  }
  setPerspective(0, screenWidth, screenHeight);
  drawSnowfall(t, 1000);
  glDisable(GL_BLEND);
  if (keepMatrix) glPopMatrix();
}
