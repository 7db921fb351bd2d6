// The camera's look-at bases, translations and rotations, and the matrix it
// loads.
#include <gtest/gtest.h>

#include "render/camera.h"
#include "tests/support/expect_near.h"
#include "tests/support/gl_context.h"

TEST(Camera, LookAtBasesAndTranslation) {
  requireGlContext();
  setCamera(3, 0, 0, 0, 0, 0, 0, 1, 0);
  expectVector(currentCamera().back, 1, 0, 0);
  expectVector(currentCamera().right, 0, 0, -1);
  expectVector(currentCamera().up, 0, 1, 0);
  auto m = glMatrix(GL_MODELVIEW_MATRIX);
  EXPECT_FLOAT_EQ(m[12], 0);
  EXPECT_FLOAT_EQ(m[13], 0);
  EXPECT_FLOAT_EQ(m[14], -3);
  // Rows of the rotation part are the axes.
  EXPECT_FLOAT_EQ(m[0], currentCamera().right.x);
  EXPECT_FLOAT_EQ(m[8], currentCamera().right.z);
  EXPECT_FLOAT_EQ(m[2], currentCamera().back.x);

  // The length of the up hint does not matter.
  setCamera(0, 0, 2, 0, 0, 1, 0, 7, 0);
  expectVector(currentCamera().right, 1, 0, 0);
  expectVector(currentCamera().up, 0, 1, 0);
  expectVector(currentCamera().back, 0, 0, 1);
  m = glMatrix(GL_MODELVIEW_MATRIX);
  std::array<float, 16> expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -2, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
}

TEST(Camera, PositivePitchTurnsTheViewUpwards) {
  requireGlContext();
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  pitchCamera(90);
  expectVector(currentCamera().back, 0, -1, 0, 1e-6f);
  expectVector(currentCamera().up, 0, 0, 1, 1e-6f);
  expectVector(currentCamera().right, 1, 0, 0);
}

TEST(Camera, RollAndYawTurnTheirAxes) {
  requireGlContext();
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  rollCamera(90);
  expectVector(currentCamera().right, 0, -1, 0, 1e-6f);
  expectVector(currentCamera().up, 1, 0, 0, 1e-6f);
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  yawCamera(90);
  expectVector(currentCamera().back, -1, 0, 0, 1e-6f);
  expectVector(currentCamera().right, 0, 0, 1, 1e-6f);
}

TEST(Camera, ZeroRotationsStillReloadTheViewMatrix) {
  requireGlContext();
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  for (auto rotate : {rollCamera, pitchCamera, yawCamera}) {
    glTranslatef(5, 5, 5);  // a model transform the reload overwrites
    rotate(0);
    expectVector(currentCamera().right, 1, 0, 0);
    expectVector(currentCamera().up, 0, 1, 0);
    expectVector(currentCamera().back, 0, 0, 1);
    EXPECT_FLOAT_EQ(glMatrix(GL_MODELVIEW_MATRIX)[14], -2);
    EXPECT_FLOAT_EQ(glMatrix(GL_MODELVIEW_MATRIX)[12], 0);
  }
}

TEST(Camera, RotationsUseTheShowsDegreeFactor) {
  // The factor 0.0174532925 differs from pi / 180 in the tenth digit; 3 degrees
  // of pitch gives sin(3 * 0.0174532925) rounded to float.
  requireGlContext();
  setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
  pitchCamera(3);
  EXPECT_EQ(currentCamera().up.z, static_cast<float>(std::sin(3 * 0.0174532925)));
  EXPECT_EQ(currentCamera().back.z, static_cast<float>(std::cos(3 * 0.0174532925)));
}
