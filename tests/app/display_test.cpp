// The GL context's defaults, the resting state, the viewport and the camera's
// projections, on the offscreen context.
#include <gtest/gtest.h>

#include <cmath>

#include "app/display.h"
#include "render/camera.h"
#include "render/screen.h"
#include "tests/support/expect_near.h"
#include "tests/support/gl_context.h"

namespace {

// The matrix gluPerspective multiplies on, computed independently.
std::array<GLfloat, 16> perspective(double fovy, double aspect, double n, double f) {
  // Multiplying by pi / 360 halves the angle and converts it to radians. For 45 degrees c is 1 /
  // tan(22.5 degrees), about 2.414, and at 4:3 m[0] becomes about 1.811. The array is column by
  // column, as GL returns it.
  double c = 1.0 / std::tan(fovy * M_PI / 360.0);
  std::array<GLfloat, 16> m{};
  m[0] = static_cast<float>(c / aspect);
  m[5] = static_cast<float>(c);
  m[10] = static_cast<float>((f + n) / (n - f));
  m[11] = -1;
  m[14] = static_cast<float>(2 * f * n / (n - f));
  return m;
}

}  // namespace

// Sets no state itself, so it checks what requireGlContext leaves behind.
TEST(GlContext, DefaultsAfterCreation) {
  requireGlContext();
  // The start projection of the new context: 45 degrees, near 1, far 9.
  expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX), perspective(45, 800.0 / 600.0, 1, 9));
  EXPECT_TRUE(glFlag(GL_DEPTH_TEST));
  EXPECT_EQ(glInteger(GL_MATRIX_MODE), GL_MODELVIEW);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);
  EXPECT_GE(glInteger(GL_DEPTH_BITS), 16);
  EXPECT_NE(glActiveTextureARB, nullptr) << "extension entry points loaded";
  EXPECT_NE(glCreateShaderObjectARB, nullptr);
}

TEST(GlContext, RestingState) {
  requireGlContext();
  // Blending, depth test and shade model are first put at the opposite of their resting values, so
  // the checks fail if setRestingGlState skips one of them.
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glShadeModel(GL_FLAT);
  setRestingGlState();
  EXPECT_FALSE(glFlag(GL_BLEND));
  EXPECT_TRUE(glFlag(GL_DEPTH_TEST));
  EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_COLOR);
  EXPECT_EQ(glInteger(GL_BLEND_DST), GL_DST_COLOR);
  EXPECT_EQ(glInteger(GL_SHADE_MODEL), GL_SMOOTH);
  EXPECT_EQ(glInteger(GL_LINE_SMOOTH_HINT), GL_NICEST);
  EXPECT_EQ(glInteger(GL_POLYGON_SMOOTH_HINT), GL_NICEST);
}

// The largest 4:3 rectangle is centred in the window. At 1920x1080 the height limits it: 1080 * 4
// / 3 = 1440 wide, with (1920 - 1440) / 2 = 240 on the left. At 800x1000 the width does: 600 high,
// with 200 below.
TEST(GlContext, ResizeKeepsFourThreeLetterboxed) {
  requireGlContext();
  struct Case {
    int w, h, x, y, vw, vh;
  } cases[] = {
      {800, 600, 0, 0, 800, 600},
      {1920, 1080, 240, 0, 1440, 1080},
      {800, 1000, 0, 200, 800, 600},
  };
  for (const Case &c : cases) {
    resizeViewport(c.w, c.h);
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[0], c.x);
    EXPECT_EQ(v[1], c.y);
    EXPECT_EQ(v[2], c.vw);
    EXPECT_EQ(v[3], c.vh);
    expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX),
                     perspective(45, 4.0 / 3.0, static_cast<double>(0.1f), 10));
  }
  resizeViewport(0, 0);  // a minimised window changes nothing
  GLint v[4];
  glGetIntegerv(GL_VIEWPORT, v);
  EXPECT_EQ(v[2], 800);
  // Puts back the 800x600 viewport at the origin, since the last case left it 200 pixels up.
  resizeViewport(800, 600);
}

TEST(Projections, PerspectiveAndOrthoScreen) {
  requireGlContext();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // A modelview other than identity, so that a projection call which resets or overwrites it shows
  // up in the comparison further down.
  glTranslatef(1, 2, 3);
  const auto modelview = glMatrix(GL_MODELVIEW_MATRIX);

  setPerspective(90, 800, 600);
  // An argument of 90 is expected to give a vertical field of 135 degrees, so it is not the angle
  // handed to the projection. The near value is 0.1f widened to double.
  expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX),
                   perspective(135, static_cast<float>(800.0 / 600.0), 0.10000000149011612, 10));
  EXPECT_EQ(glInteger(GL_MATRIX_MODE), GL_MODELVIEW);

  setOrthoScreen();
  std::array<GLfloat, 16> ortho{};
  // Identity except for a negated z: x and y from -1 to 1 reach the viewport edges unchanged, with
  // near at -1 and far at 1.
  ortho[0] = ortho[5] = 1;
  ortho[10] = -1;
  ortho[15] = 1;
  expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX), ortho);
  EXPECT_EQ(glInteger(GL_MATRIX_MODE), GL_MODELVIEW);
  expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), modelview);  // left as it was
  glLoadIdentity();
}

TEST(Projections, OrthoQuadCoversTheWholeViewport) {
  requireGlContext();
  setOrthoScreen();
  glLoadIdentity();
  // Texturing would alter the quad's colour and the depth test could reject it, so both are off
  // before the exact colour is compared.
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3ub(200, 100, 50);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  // The four corner pixels of the 800x600 viewport and one in the middle; a quad falling short on
  // any side would leave a corner at the black clear colour.
  for (auto xy : {std::array<int, 2>{0, 0}, {799, 599}, {0, 599}, {799, 0}, {400, 300}}) {
    auto p = readPixel(xy[0], xy[1]);
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[2], 50);
  }
  // Colour and depth test are GL state that outlives this test, so they are set back for whatever
  // draws next.
  glColor3ub(255, 255, 255);
  glEnable(GL_DEPTH_TEST);
}
