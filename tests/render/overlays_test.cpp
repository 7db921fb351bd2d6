// Fades and flashes on the offscreen context: their guard, their opacity over
// a grey picture, the state they leave, and the end picture's placement.
#include <gtest/gtest.h>

#include "render/overlays.h"

#include "app/display.h"
#include "assets/texture_registry.h"
#include "render/screen.h"
#include "tests/render/texture_fixture.h"
#include "tests/support/gl_context.h"

namespace {

using OverlayFn = void (*)(int, int);

// The frame's base: a grey picture, the resting state and the pushed copy of
// the identity modelview that every frame draws on.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setRestingGlState();
    glEnable(GL_TEXTURE_2D);
    glColor3ub(255, 255, 255);
    glPushMatrix();
  }
  void TearDown() override { glPopMatrix(); }
};

int grey() { return readPixel(400, 300)[0]; }

struct CoverCase {
  const char *name;
  OverlayFn overlay;
  int t, d;
  int expectedGrey;  // over the grey 100 picture
};

TEST_F(OverlayTest, CoversTheGreyPictureWithTheOpacityOfItsLocalTime) {
  const CoverCase cases[] = {
      {"fade to black at 0: transparent", fadeToBlack, 0, 300, 100},
      {"fade to black at d: opaque", fadeToBlack, 300, 300, 0},
      {"fade from black at 0: opaque", fadeFromBlack, 0, 1000, 0},
      {"fade from black at d: transparent", fadeFromBlack, 1000, 1000, 100},
      // alpha 255 - 300 * 255 / 1000 = 179 over 100: 100 * 76 / 255
      {"fade from black at 300 of 1000", fadeFromBlack, 300, 1000, 30},
      {"flash at 0: opaque white", flashWhite, 0, 300, 255},
      {"flash at d: transparent", flashWhite, 300, 300, 100},
      // a = 127, alpha 128: 255 * 128 / 255 + 100 * 127 / 255
      {"flash at 150 of 300", flashWhite, 150, 300, 178},
      {"half flash at 0: nothing", flashWhiteHalf, 0, 200, 100},
      // flashWhite(201, 400): alpha 255 - 128 = 127
      {"half flash at 1: just under half", flashWhiteHalf, 1, 200, 177},
      {"half flash at d: transparent", flashWhiteHalf, 200, 200, 100},
  };
  for (const CoverCase &c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    c.overlay(c.t, c.d);
    EXPECT_NEAR(grey(), c.expectedGrey, 1) << c.name;
  }
}

TEST_F(OverlayTest, IntegerOpacityTruncatesAfterMultiplying) {
  EXPECT_EQ(fadeToBlackCover(150, 300).alpha, 127);
  EXPECT_EQ(flashWhiteCover(150, 300).alpha, 128);
  EXPECT_EQ(fadeFromBlackCover(300, 1000).alpha, 179);
  EXPECT_EQ(flashWhiteHalfCover(1, 200).alpha, 127);
  EXPECT_EQ(flashWhiteHalfCover(1, 200).grey, 255);
  // The gentle flash: clear at both ends of twice the duration, its peak a
  // quarter in, and nothing outside.
  const int gentle[][2] = {{0, 0}, {75, 48}, {150, kGentleFlashAlpha}, {375, 48}, {600, 0}};
  for (const auto &[t, alpha] : gentle) EXPECT_EQ(gentleFlashCover(t, 300).alpha, alpha) << t;
  EXPECT_FALSE(gentleFlashCover(601, 300).drawn);
  EXPECT_FALSE(gentleFlashCover(-1, 300).drawn);
  EXPECT_EQ(gentleFlashCover(150, 300).grey, 255);
  // A duration of 0 would divide by zero: such a cue shows nothing.
  EXPECT_FALSE(fadeToBlackCover(0, 0).drawn);
  // Long durations do not overflow the product.
  EXPECT_EQ(fadeToBlackCover(20000000, 40000000).alpha, 127);
}

TEST_F(OverlayTest, TwoIdenticalFadesCompound) {
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  fadeToBlack(500, 1000);  // alpha 127
  const int once = grey();
  fadeToBlack(500, 1000);
  EXPECT_NEAR(once, 128, 1);
  EXPECT_NEAR(grey(), 64, 1);  // 255 * (128 / 255)^2
}

TEST_F(OverlayTest, OutsideItsWindowAnOverlayChangesNoState) {
  // A scene's leftovers: blending on, depth test off, a red colour, a moved
  // modelview and a perspective projection.
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glColor3ub(255, 0, 0);
  glTranslatef(1, 2, 3);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, 4.0 / 3.0, 0.1, 10);
  glMatrixMode(GL_MODELVIEW);
  const auto modelview = glMatrix(GL_MODELVIEW_MATRIX);
  const auto projection = glMatrix(GL_PROJECTION_MATRIX);
  for (OverlayFn overlay : {fadeToBlack, fadeFromBlack, flashWhite, flashWhiteHalf}) {
    for (int t : {-1, 301}) {
      overlay(t, 300);
      EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), modelview) << t;
      EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), projection) << t;
      EXPECT_TRUE(glFlag(GL_BLEND));
      EXPECT_FALSE(glFlag(GL_DEPTH_TEST));
      EXPECT_FALSE(glFlag(GL_TEXTURE_2D));
      EXPECT_EQ(glMatrix(GL_CURRENT_COLOR)[1], 0.0f);
    }
  }
  EXPECT_EQ(grey(), 100);
  glEnable(GL_TEXTURE_2D);
  glColor3ub(255, 255, 255);
}

TEST_F(OverlayTest, AVisibleOverlayRestartsTheMatrixAndLeavesTheRestingState) {
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_TEXTURE_2D);
  glColor3ub(255, 0, 0);
  glTranslatef(1, 2, 3);
  fadeToBlack(150, 300);
  const std::array<GLfloat, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), identity);
  EXPECT_EQ(glInteger(GL_MODELVIEW_STACK_DEPTH), 2);
  // The projection stays orthographic over -1..1 (depth flipped).
  const std::array<GLfloat, 16> ortho = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), ortho);
  EXPECT_FALSE(glFlag(GL_BLEND));
  EXPECT_TRUE(glFlag(GL_DEPTH_TEST));
  EXPECT_TRUE(glFlag(GL_TEXTURE_2D));
  EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
  EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_COLOR);
  EXPECT_EQ(glInteger(GL_BLEND_DST), GL_DST_COLOR);
  const auto colour = glMatrix(GL_CURRENT_COLOR);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[1], 1.0f);
  EXPECT_EQ(colour[2], 1.0f);
}

// Quadrants of the fixture end picture: red, green / blue, white.
Texel quadrant(int x, int y) {
  if (y < 128) return x < 128 ? Texel{255, 0, 0} : Texel{0, 255, 0};
  return x < 128 ? Texel{0, 0, 255} : Texel{255, 255, 255};
}

TEST_F(OverlayTest, EndPictureSitsOneToOneBelowTheCentre) {
  resetTextureRegistry();
  addFixtureTexture("END.BMP", 256, 256, quadrant);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3ub(255, 255, 255);
  endPicture();
  EXPECT_EQ(screenPixel(282, 184), (Texel{255, 0, 0}));
  EXPECT_EQ(screenPixel(518, 184), (Texel{0, 255, 0}));
  EXPECT_EQ(screenPixel(282, 420), (Texel{0, 0, 255}));
  EXPECT_EQ(screenPixel(518, 420), (Texel{255, 255, 255}));
  EXPECT_EQ(screenPixel(271, 300), (Texel{0, 0, 0}));
  EXPECT_EQ(screenPixel(529, 300), (Texel{0, 0, 0}));
}

}  // namespace
