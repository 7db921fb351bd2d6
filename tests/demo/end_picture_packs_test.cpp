// The end of the show with the shipped packs: the end picture from the
// texture pack sits inside its 257 x 257 square and fades in from black.
// The packs are loaded once for the whole binary.
#include <gtest/gtest.h>

#include <vector>

#include "assets/texture_registry.h"
#include "demo/load_assets.h"
#include "demo/scenes/scenes.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "render/camera.h"
#include "tests/support/gl_context.h"

namespace {

// The frame at T as the show draws it, without presenting it.
std::vector<uint8_t> frameAt(int64_t T) {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushMatrix();
  demoTime = T;
  runTimelineScript(T, performTimelineCall);
  glPopMatrix();
  std::vector<uint8_t> rgba(800 * 600 * 4);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

TEST(EndOfShow, EndPictureSitsInItsSquareAndFadesInFromBlack) {
  requireGlContext();
  std::string error;
  static const bool loaded = loadAssets(error);
  ASSERT_TRUE(loaded) << error;
  const int end = findTexture("END.BMP");
  ASSERT_GE(end, 0);
  EXPECT_EQ(textureWidth(end), 256);
  EXPECT_EQ(textureHeight(end), 256);

  const std::vector<uint8_t> full = frameAt(203000);  // the fade is over
  const std::vector<uint8_t> half = frameAt(202500);  // fade from black, alpha 128
  int lit = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const size_t at = ((599 - y) * 800 + x) * 4;
      const bool inSquare = x >= 272 && x < 529 && y >= 174 && y < 431;
      for (int c = 0; c < 3; ++c) {
        if (!inSquare) {
          ASSERT_EQ(full[at + c], 0) << x << "," << y;
        }
        ASSERT_NEAR(half[at + c], full[at + c] * 127 / 255, 2) << x << "," << y;
      }
      lit += full[at] || full[at + 1] || full[at + 2];
    }
  }
  EXPECT_GT(lit, 1000);
  // After the picture the show is black; the last fade is over by 204500.
  const std::vector<uint8_t> after = frameAt(204600);
  for (size_t at = 0; at < after.size(); at += 4)
    ASSERT_EQ(after[at] + after[at + 1] + after[at + 2], 0) << at / 4;
}

}  // namespace

TEST(SnowflakeRing, ShowsOverTheSheetsAndLeavesTheirFlatProjection) {
  requireGlContext();
  std::string error;
  static const bool loaded = loadAssets(error);
  ASSERT_TRUE(loaded) << error;
  // The sheets leave the flat projection; the ring must still be seen.
  setOrthoScreen();
  const auto flat = glMatrix(GL_PROJECTION_MATRIX);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  demoTime = 45000;
  snowflakeRingOverSheets(11000, 10000);
  std::vector<uint8_t> rgba(800 * 600 * 4);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  int lit = 0;
  for (size_t at = 0; at < rgba.size(); at += 4) lit += rgba[at] + rgba[at + 1] + rgba[at + 2] > 30;
  EXPECT_GT(lit, 20000) << "the ring's flakes cover a good part of the screen";
  EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), flat);
  EXPECT_EQ(glInteger(GL_MATRIX_MODE), GL_MODELVIEW);
}
