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
#include "platform/gl.h"
#include "render/camera.h"
#include "render/screen.h"

#include <cmath>

float driftX(float pointX, int t) {
  double x = 4 * pointX + 0.001 * (t - 2000);
  while (x > 2) x -= 4;
  return static_cast<float>(x);
}

void drawWaveStrand(int t, unsigned primitive) {
  const double w = 0.001 * t;
  glDisable(GL_TEXTURE_2D);
  glBegin(primitive);
  for (int k = 0; k < 16; ++k) {
    const GLubyte c = static_cast<GLubyte>(3 * k + 12);
    glColor3ub(12, 12, 48);
    glVertex3f(-0.06f, 0.03f * (k - 2), 0.03 * std::cos(k + w));
    glColor3ub(c, c, 48);
    glVertex3f(-0.06f, 0.03f * (k - 1), 0.03 * std::cos(k + 1 + w));
    glColor3ub(12, 12, 48);
    glVertex3f(-0.03f, 0.03f * (k - 1), 0.03 * std::cos(k + 2 + w));
    glColor3ub(c, c, 48);
    glVertex3f(-0.03f, 0.03f * (k - 2), 0.03 * std::cos(k + 1 + w));
  }
  glEnd();
  glEnable(GL_TEXTURE_2D);
}

namespace {

// Places object i of a swarm (at its cube point, x drifting when asked) and
// turns it by 2i + 0.1t about (1, 1, 1). The caller pushes and pops.
void placeSwarmObject(int i, int t, bool drift) {
  const Vector3 &p = randomCubePoints[i];
  glTranslatef(drift ? driftX(p.x, t) : p.x, p.y, p.z);
  glRotatef(2 * i + 0.1 * t, 1, 1, 1);
}

// Back to the 45-degree perspective after the screen pass, then the snowfall.
void endScreenPassWithSnowfall(int t, bool depthTest) {
  setPerspective(0, screenWidth, screenHeight);
  glPopMatrix();
  if (depthTest) glEnable(GL_DEPTH_TEST);
  drawSnowfall(t, 1000);
  glDisable(GL_BLEND);
}

// A spark patch: 4 x 4 cells of 0.1, rippling in depth, the whole image once.
void drawSparkPatch(int t) {
  const double w = 0.001 * t;
  glBegin(GL_QUADS);
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 4; ++k) {
      glTexCoord2f(j / 4.0f, k / 4.0f);
      glVertex3f(0.1f * (j - 2), 0.1f * (k - 2), 0.1 * std::cos(j + k + w));
      glTexCoord2f(j / 4.0f, (k + 1) / 4.0f);
      glVertex3f(0.1f * (j - 2), 0.1f * (k - 1), 0.1 * std::cos(j + k + 1 + w));
      glTexCoord2f((j + 1) / 4.0f, (k + 1) / 4.0f);
      glVertex3f(0.1f * (j - 1), 0.1f * (k - 1), 0.1 * std::cos(j + k + 2 + w));
      glTexCoord2f((j + 1) / 4.0f, k / 4.0f);
      glVertex3f(0.1f * (j - 1), 0.1f * (k - 2), 0.1 * std::cos(j + k + 1 + w));
    }
  }
  glEnd();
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
  glBegin(GL_QUADS);
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 4; ++k) {
      glTexCoord2f(j / 4.0f, k / 4.0f);
      glVertex3f(xs[j], ys[k], 0);
      glTexCoord2f((j + 1) / 4.0f, k / 4.0f);
      glVertex3f(xs[j + 1], ys[k], 0);
      glTexCoord2f((j + 1) / 4.0f, (k + 1) / 4.0f);
      glVertex3f(xs[j + 1], ys[k + 1], 0);
      glTexCoord2f(j / 4.0f, (k + 1) / 4.0f);
      glVertex3f(xs[j], ys[k + 1], 0);
    }
  }
  glEnd();
}

// One flat sheet over -1..1 as 20 x 20 cells, the whole texture once.
void drawFlatSheet() {
  glBegin(GL_QUADS);
  for (int a = 0; a < 20; ++a) {
    for (int b = 0; b < 20; ++b) {
      glTexCoord2f(0.05f * a, 0.05f * b);
      glVertex3f(0.1f * (a - 10), 0.1f * (b - 10), 0);
      glTexCoord2f(0.05f * (a + 1), 0.05f * b);
      glVertex3f(0.1f * (a - 9), 0.1f * (b - 10), 0);
      glTexCoord2f(0.05f * (a + 1), 0.05f * (b + 1));
      glVertex3f(0.1f * (a - 9), 0.1f * (b - 9), 0);
      glTexCoord2f(0.05f * a, 0.05f * (b + 1));
      glVertex3f(0.1f * (a - 10), 0.1f * (b - 9), 0);
    }
  }
  glEnd();
}

}  // namespace

void sparkStreamScene(int t) {
  // No push: the growth stays on the frame's matrix until a matrix load.
  const double s = 1 + 0.2 * t / 10000;
  glScalef(s, s, s);
  glPushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 96, 96, 128);
  // Texturing is off for the strands; the bind still sets its blend side.
  bindNamedTexture(kSparksBmp);
  glColor3ub(12, 12, 48);
  glRotatef(0.03 * t, 1, 1, 1);
  for (int i = 0; i < 700; ++i) {
    glPushMatrix();
    placeSwarmObject(i, t, true);
    drawWaveStrand(t, GL_TRIANGLES);
    glPopMatrix();
  }
  endScreenPassWithSnowfall(t, true);
}

void sparkPatchesScene(int t) {
  glPushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 96, 96, 128);
  bindNamedTexture(kSparksBmp);
  glRotatef(0.03 * t, 1, 1, 1);
  glColor3ub(12, 12, 48);
  for (int i = 0; i < 50; ++i) {
    glPushMatrix();
    placeSwarmObject(i, t, false);
    drawSparkPatch(t);
    glPopMatrix();
  }
  endScreenPassWithSnowfall(t, true);
  snowflakeSheetStack(t);
}

void snowflakeSheetStack(int t) {
  const double z = 0.24 * std::cos(t / 400.0) * std::sin(t / 600.0);
  glTranslated(0.03 * std::cos(t / 500.0), 0.03 * std::sin(t / 700.0), z);
  const double s = 1.2 + 0.5 * z;
  glScaled(s, s, s);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  // Neighbouring sheets show frames two steps apart, so the stack shimmers.
  for (int n = 15; n >= 0; --n) {
    glPushMatrix();
    glRotatef(45.5 * n + 0.01 * t, 1, 1, 1);
    glColor3ub(32, 32, 32);
    bindNamedTexture(kSnej01Bmp, pingPongFrame(t / 80 + 2 * n, 16));
    drawFlatSheet();
    glPopMatrix();
  }
  glDisable(GL_BLEND);
}

void furSnowScene(int t) {
  glPushMatrix();
  beginAdditiveScreenPass();
  drawCausticBackdrop(t, 96, 96, 128);
  bindNamedTexture(kFurtexBmp);
  glColor3ub(12, 12, 48);
  glRotatef(0.03 * t, 1, 1, 1);
  for (int i = 0; i < 700; ++i) {
    glPushMatrix();
    placeSwarmObject(i, t, true);
    drawFurPatch(i, t);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
  }
  endScreenPassWithSnowfall(t, false);
  snowflakeRingScene(t, 10000);
}
