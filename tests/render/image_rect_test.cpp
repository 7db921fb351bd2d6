// Screen-space image rectangles: the pixel conversions, the 1:1 placement of
// a named picture (read back pixel by pixel), unknown names and the solid
// rectangle's state.
#include <gtest/gtest.h>

#include "render/image_rect.h"

#include "app/display.h"
#include "assets/texture_registry.h"
#include "render/camera.h"
#include "render/screen.h"
#include "render/texture_binding.h"
#include "tests/render/texture_fixture.h"
#include "tests/support/gl_context.h"

namespace {

// Rectangles are drawn into a real GL context and judged by the pixels read back. The fixture
// starts each test with an emptied texture registry, a black frame, white as the current colour
// and the flat projection. Most tests then register a picture of four bright quadrants and draw it
// by name or by index. Black stands for "not drawn", which is why no texel of that picture is
// black.
class ImageRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    resetTextureRegistry();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The settings below come after the resting state so that they have the last word. White
    // leaves the texels as they are, since the current colour multiplies them.
    setRestingGlState();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glColor3ub(255, 255, 255);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setOrthoScreen();
  }
};

// In x the mapping is x / 400 - 1, in y it is 1 - y / 300, because pixels count downwards. For 174
// this gives 1 - 0.58 = 0.42, which is not exact in binary, hence the looser comparison.
TEST_F(ImageRectTest, PixelEdgesMapToTheScreenEdges) {
  EXPECT_EQ(pixelToScreenX(0), -1.0f);
  EXPECT_EQ(pixelToScreenX(800), 1.0f);
  EXPECT_EQ(pixelToScreenX(400), 0.0f);
  EXPECT_EQ(pixelToScreenY(0), 1.0f);
  EXPECT_EQ(pixelToScreenY(600), -1.0f);
  EXPECT_FLOAT_EQ(pixelToScreenY(174), 0.42f);
}

const TextureHandle kEnd{"END.BMP"};
const TextureHandle kEndInLowerCase{"end.bmp"};  // names are compared exactly

// Quadrants: red, green / blue, white; every blend of them is bright.
Texel quadrant(int x, int y) {
  if (y < 128) return x < 128 ? Texel{255, 0, 0} : Texel{0, 255, 0};
  return x < 128 ? Texel{0, 0, 255} : Texel{255, 255, 255};
}

bool black(const Texel &p) { return p == Texel{0, 0, 0}; }

TEST_F(ImageRectTest, EndPictureCoversExactly257By257PixelsFromItsCorner) {
  addFixtureTexture("END.BMP", 256, 256, quadrant);
  // The source's right and bottom edges are included, so 0 to 256 covers 257 pixels each way, up
  // to column 528 and row 430.
  drawImageRect(272, 174, 0, 0, 256, 256, kEnd);
  // Every pixel of the 257 x 257 square from (272, 174) is drawn, none around it.
  std::vector<uint8_t> rgba(800 * 600 * 4);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  int inside = 0, outside = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      // glReadPixels returns the bottom row first, so row 174 from the top is row 425 of the
      // buffer.
      const uint8_t *p = &rgba[((599 - y) * 800 + x) * 4];
      const bool drawn = p[0] || p[1] || p[2];
      const bool in = x >= 272 && x < 272 + 257 && y >= 174 && y < 174 + 257;
      if (in && drawn) ++inside;
      if (!in && drawn) ++outside;
    }
  }
  EXPECT_EQ(inside, 257 * 257);
  EXPECT_EQ(outside, 0);
  // The picture's top-left texel at the top-left pixel, upright and unmirrored.
  EXPECT_EQ(screenPixel(272, 174), (Texel{255, 0, 0}));
  // This pixel is 246 columns and 10 rows into the picture, well inside the green quadrant; the
  // next two are as far from the seams.
  EXPECT_EQ(screenPixel(518, 184), (Texel{0, 255, 0}));
  EXPECT_EQ(screenPixel(282, 420), (Texel{0, 0, 255}));
  EXPECT_EQ(screenPixel(518, 420), (Texel{255, 255, 255}));
}

TEST_F(ImageRectTest, SourceRectangleSelectsTexelsAndColourModulates) {
  addFixtureTexture("END.BMP", 256, 256, quadrant);
  // The bottom-right quadrant only, at half grey.
  glColor3ub(128, 128, 128);
  // From 128 to 256 is 129 pixels, so columns 10 to 138 and rows 20 to 148 are drawn. The pixels
  // (139, 149) and (9, 20) lie just outside.
  drawImageRect(10, 20, 128, 128, 256, 256, kEnd);
  EXPECT_EQ(screenPixel(20, 30), (Texel{128, 128, 128}));
  EXPECT_EQ(screenPixel(130, 140), (Texel{128, 128, 128}));
  EXPECT_TRUE(black(screenPixel(139, 149)));
  EXPECT_TRUE(black(screenPixel(9, 20)));
}

TEST_F(ImageRectTest, AZeroWidthSourceStillCoversOneColumn) {
  addFixtureTexture("END.BMP", 256, 256, quadrant);
  // Equal left and right edges still make one column, 64 - 64 + 1, so only x = 100 is drawn.
  drawImageRect(100, 100, 64, 0, 64, 63, kEnd);
  EXPECT_EQ(screenPixel(100, 110), (Texel{255, 0, 0}));
  EXPECT_TRUE(black(screenPixel(99, 110)));
  EXPECT_TRUE(black(screenPixel(101, 110)));
}

TEST_F(ImageRectTest, BoundRectangleUsesTheCallersTextureAndEndsTheBind) {
  const int index = addFixtureTexture("END.BMP", 256, 256, quadrant);
  bindTexture(index);
  // The texture is bound beforehand by the caller, and the bind cache must still name it
  // afterwards.
  drawBoundImageRect(0, 0, 0, 0, 127, 127, index);
  EXPECT_EQ(screenPixel(5, 5), (Texel{255, 0, 0}));
  EXPECT_EQ(textureBindCache().lastBound, index);
}

TEST_F(ImageRectTest, AnUnknownNameOrAnIndexWithoutImageDrawsNothing) {
  addFixtureTexture("END.BMP", 256, 256, quadrant);
  drawImageRect(272, 174, 0, 0, 256, 256, kEndInLowerCase);
  drawBoundImageRect(272, 174, 0, 0, 256, 256, -1);
  // The registry was emptied and holds one picture, so index 7 has no image.
  drawBoundImageRect(272, 174, 0, 0, 256, 256, 7);
  EXPECT_TRUE(black(screenPixel(400, 300)));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ImageRectTest, SolidRectangleLeavesItsColourAndTexturingOn) {
  glDisable(GL_TEXTURE_2D);
  // The corners are in screen coordinates, not pixels: y = -0.64 is row (1 + 0.64) * 300 = 492,
  // the first row coloured, and 491 stays black.
  drawSolidRect(-1, -1, 1, -0.64f, 0, 0, 200);
  EXPECT_EQ(screenPixel(400, 599), (Texel{0, 0, 200}));
  EXPECT_EQ(screenPixel(400, 492), (Texel{0, 0, 200}));
  EXPECT_TRUE(black(screenPixel(400, 491)));
  EXPECT_TRUE(glFlag(GL_TEXTURE_2D));
  EXPECT_NEAR(glMatrix(GL_CURRENT_COLOR)[2], 200 / 255.0f, 1e-6);
}

}  // namespace
