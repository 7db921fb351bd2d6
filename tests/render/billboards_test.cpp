// Billboards: the basis read from the modelview, its degenerate case, and the
// diamond each quad draws on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "render/billboards.h"

#include "app/display.h"
#include "render/camera.h"
#include "render/screen.h"
#include "tests/render/texture_fixture.h"
#include "tests/support/expect_near.h"
#include "tests/support/gl_context.h"

namespace {

class BillboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    // GL calls need the context made first. The identity matters because glRotatef and glScalef
    // multiply onto whatever matrix is current.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
};

// The expected vectors fit right = look × z, normalised, and up = look × right: (0, -s, c) × (0,
// 0, 1) is (-s, 0, 0), which normalises to (-1, 0, 0).
TEST_F(BillboardTest, PitchedCameraGivesAScreenFacingBasis) {
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  pitchCamera(3);
  beginBillboards();
  const float c = static_cast<float>(std::cos(3 * kDegToRad));
  const float s = static_cast<float>(std::sin(3 * kDegToRad));
  expectVector(billboardBasis().look, 0, -s, c);
  expectVector(billboardBasis().right, -1, 0, 0);
  expectVector(billboardBasis().up, 0, -c, -s);
}

// Without the pitch, look is z itself, so its cross product with z is zero and gives no direction
// for right or up.
TEST_F(BillboardTest, LookingAlongZCollapsesTheBasisOntoZ) {
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  beginBillboards();
  expectVector(billboardBasis().right, 0, 0, 1);
  expectVector(billboardBasis().up, 0, 0, 1);
}

TEST_F(BillboardTest, LookVectorIsTheThirdRowScaledByTheModel) {
  glRotatef(90, 1, 0, 0);
  glScalef(2, 2, 2);
  Vector3 look;
  modelviewLookVector(look);
  // The rotation takes object y to eye z; the scale stays in the row.
  expectVector(look, 0, 2, 0);
  // The same matrix now gives a look of length 1, not 2, so the model's scale does not reach the
  // basis.
  beginBillboards();
  expectVector(billboardBasis().look, 0, 1, 0);
  expectVector(billboardBasis().right, 1, 0, 0);
  expectVector(billboardBasis().up, 0, 0, -1);
}

// Screen position of an object-space point under the current matrices.
void project(const Vector3 &p, double &x, double &y) {
  GLdouble model[16], proj[16];
  GLint view[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, proj);
  glGetIntegerv(GL_VIEWPORT, view);
  GLdouble z;
  gluProject(p.x, p.y, p.z, model, proj, view, &x, &y, &z);
}

// Truncating picks the pixel that contains the point. Red alone is enough, as the test draws white
// on black.
bool litAt(const Vector3 &p) {
  double x, y;
  project(p, x, y);
  return readPixel(static_cast<int>(x), static_cast<int>(y))[0] > 0;
}

// Offsets are in units of size along the basis of the latest beginBillboards, so r = 1, u = 0 is a
// corner.
Vector3 along(const Vector3 &c, float size, float r, float u) {
  return {c.x + size * (r * billboardBasis().right.x + u * billboardBasis().up.x),
          c.y + size * (r * billboardBasis().right.y + u * billboardBasis().up.y),
          c.z + size * (r * billboardBasis().right.z + u * billboardBasis().up.z)};
}

TEST_F(BillboardTest, EachQuadIsADiamondWithItsCornersOnTheAxes) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  setRestingGlState();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glColor3ub(255, 255, 255);
  setPerspective(0, screenWidth(), screenHeight());
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  // Unpitched, right and up would both be z and the quad would have no area to probe.
  pitchCamera(3);
  beginBillboards();
  const Vector3 c{0.1f, 0.05f, 0};
  const float size = 0.3f;
  drawBillboard(c.x, c.y, c.z, size);
  EXPECT_TRUE(litAt(c));
  // Inside the diamond |r| + |u| < 1, outside it beyond 1, even within the
  // square the corners span.
  EXPECT_TRUE(litAt(along(c, size, 0.9f, 0)));
  // Up points down the screen here, so u = -0.9 lands above the centre, at y of about 0.32.
  EXPECT_TRUE(litAt(along(c, size, 0, -0.9f)));
  EXPECT_TRUE(litAt(along(c, size, 0.4f, 0.4f)));
  // 0.6 + 0.6 is 1.2, past the slanted edge, while 0.4 + 0.4 is 0.8, inside it.
  EXPECT_FALSE(litAt(along(c, size, 0.6f, 0.6f)));
  EXPECT_FALSE(litAt(along(c, size, -0.6f, 0.6f)));
  EXPECT_FALSE(litAt(along(c, size, 1.2f, 0)));

  // Size 0 draws nothing.
  glClear(GL_COLOR_BUFFER_BIT);
  drawBillboard(c.x, c.y, c.z, 0);
  // This pixel was lit before the colour clear, so only a new quad could light it again.
  EXPECT_FALSE(litAt(c));
  glEnable(GL_TEXTURE_2D);
}

}  // namespace
