// The loading picture with hand-made textures: the composite at full
// brightness, the dissolve from the top-left corner, the clock flag, and the
// opening frames of the timeline around it.
#include <gtest/gtest.h>

#include "demo/loading_screen.h"

#include "app/display.h"
#include "assets/texture_registry.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "render/screen.h"
#include "tests/render/texture_fixture.h"
#include "tests/support/gl_context.h"

namespace {

// The left picture red; the right one green over the 288 columns it shows
// and blue beyond them.
Texel left(int, int) { return {255, 0, 0}; }
Texel right(int x, int) { return x < 288 ? Texel{0, 255, 0} : Texel{0, 0, 255}; }

class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    resetTextureRegistry();
    addFixtureTexture("LOADING1.BMP", 512, 512, left);
    addFixtureTexture("LOADING2.BMP", 512, 512, right);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setRestingGlState();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void TearDown() override { glColor3ub(255, 255, 255); }
};

TEST_F(LoadingScreenTest, LoadingFrameShowsTheWholeCompositeAtFullBrightness) {
  demoTime = 123456789;
  loadingScreen(1);
  EXPECT_EQ(demoTime, 0);
  // 512 pixels of the left picture, 288 columns of the right, 512 rows.
  for (int x : {0, 200, 510}) EXPECT_EQ(screenPixel(x, 5), (Texel{255, 0, 0})) << x;
  for (int x : {514, 700, 795}) EXPECT_EQ(screenPixel(x, 5), (Texel{0, 255, 0})) << x;
  EXPECT_EQ(screenPixel(5, 510), (Texel{255, 0, 0}));
  EXPECT_EQ(screenPixel(795, 510), (Texel{0, 255, 0}));
  EXPECT_EQ(screenPixel(400, 513), (Texel{0, 0, 0}));
  EXPECT_EQ(screenPixel(400, 599), (Texel{0, 0, 0}));
}

TEST_F(LoadingScreenTest, OnlyALowByteOfOneRestartsTheClock) {
  for (int flag : {0, 2, 256}) {
    demoTime = 77;
    loadingScreen(flag);
    EXPECT_EQ(demoTime, 77) << flag;
  }
  demoTime = 77;
  loadingScreen(257);
  EXPECT_EQ(demoTime, 0);
}

TEST_F(LoadingScreenTest, CellsDarkenFromTheTopLeftCorner) {
  // The top-left cell is black after 112.5 ms.
  EXPECT_GT(loadingCellGrey(0, 0, 112), 0.0f);
  EXPECT_EQ(loadingCellGrey(0, 0, 113), 0.0f);
  EXPECT_EQ(loadingCellGrey(5, 7, 0), 1.0f);
  // At 2000 ms the bottom-right cells of both parts are still lit.
  EXPECT_GT(loadingCellGrey(127, 99, 2000), 0.0f);
  EXPECT_GT(loadingCellGrey(159, 99, 2000), 0.4f);
  EXPECT_EQ(loadingCellGrey(127, 99, 2305), 0.0f);
  EXPECT_GT(loadingCellGrey(159, 99, 4100), 0.0f);
  EXPECT_EQ(loadingCellGrey(159, 99, 4104), 0.0f);

  demoTime = 2000;
  loadingScreen(0);
  EXPECT_EQ(screenPixel(2, 2), (Texel{0, 0, 0}));
  const Texel bottomRight = screenPixel(797, 508);
  EXPECT_GT(bottomRight[1], 100);
  EXPECT_EQ(bottomRight[0], 0);
}

TEST_F(LoadingScreenTest, TheOpeningDissolvesUnderTheFadeToBlack) {
  glPushMatrix();
  demoTime = 1850;
  runTimelineScript(demoTime, performTimelineCall);
  // The bottom-right cell of the right part: grey 1 - 1850 / 4103 under a
  // black cover of alpha 127.
  const float grey = loadingCellGrey(159, 99, 1850);
  EXPECT_NEAR(screenPixel(797, 508)[1], 255 * grey * 128 / 255, 2);
  EXPECT_EQ(screenPixel(2, 2), (Texel{0, 0, 0}));
  glPopMatrix();
}

}  // namespace
