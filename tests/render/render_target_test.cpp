// Render targets on the offscreen context: a target stored top row first (as
// stills and captures use) must clip, place and read back rectangles as one
// stored bottom row first does, so a picture drawn into either is the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/gfx.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int kWidth = 64, kHeight = 32;

// Into a fresh target: black, then a scissored clear to red in the bottom
// left, then a quad over the whole view volume in green through a viewport
// in the top right. The picture read back, bottom row first.
std::vector<uint8_t> drawInto(bool topRowFirst, gfx::Rect &viewportSeen) {
  const uint32_t target = gfx::renderTarget(0, kWidth, kHeight, topRowFirst);
  EXPECT_NE(target, 0u);
  gfx::bindRenderTarget(target);
  gfx::resetCapabilities();
  gfx::viewport({0, 0, kWidth, kHeight});
  gfx::clearColour(0, 0, 0, 1);
  gfx::clear(true, true);
  gfx::enable(gfx::Capability::ScissorTest);
  gfx::scissor(0, 0, 16, 8);
  gfx::clearColour(1, 0, 0, 1);
  gfx::clear(true, false);
  gfx::disable(gfx::Capability::ScissorTest);

  gfx::viewport({32, 16, 32, 16});
  viewportSeen = gfx::currentViewport();
  for (gfx::MatrixStack stack : {gfx::MatrixStack::Projection, gfx::MatrixStack::Modelview}) {
    gfx::matrixMode(stack);
    gfx::loadIdentity();
  }
  gfx::colour(0, 255, 0);
  gfx::begin(gfx::Primitive::Quads);
  gfx::vertex(-1, -1);
  gfx::vertex(1, -1);
  gfx::vertex(1, 1);
  gfx::vertex(-1, 1);
  gfx::end();

  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  gfx::readPixels({0, 0, kWidth, kHeight}, rgba.data());
  gfx::bindRenderTarget(0);
  gfx::viewport({0, 0, 800, 600});
  return rgba;
}

uint32_t pixel(const std::vector<uint8_t> &rgba, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
  return uint32_t{rgba[at]} << 16 | uint32_t{rgba[at + 1]} << 8 | rgba[at + 2];
}

TEST(RenderTarget, TopRowFirstClipsPlacesAndReadsAsBottomRowFirst) {
  requireGlContext();
  ASSERT_TRUE(gfx::hasRenderTargets());
  gfx::Rect bottomSeen, topSeen;
  const std::vector<uint8_t> bottomFirst = drawInto(false, bottomSeen);
  const std::vector<uint8_t> topFirst = drawInto(true, topSeen);

  for (const gfx::Rect &seen : {bottomSeen, topSeen}) {
    EXPECT_EQ(seen.x, 32);
    EXPECT_EQ(seen.y, 16);
    EXPECT_EQ(seen.width, 32);
    EXPECT_EQ(seen.height, 16);
  }
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  const Probe probes[] = {
      {0, 0, 0xff0000},   {15, 7, 0xff0000},  {16, 7, 0},  {15, 8, 0},  {0, 31, 0},
      {32, 16, 0x00ff00}, {63, 31, 0x00ff00}, {31, 16, 0}, {32, 15, 0}, {63, 0, 0},
  };
  for (const Probe &p : probes) {
    EXPECT_EQ(pixel(bottomFirst, p.x, p.y), p.rgb) << "bottom row first at " << p.x << "," << p.y;
    EXPECT_EQ(pixel(topFirst, p.x, p.y), p.rgb) << "top row first at " << p.x << "," << p.y;
  }
  EXPECT_EQ(topFirst, bottomFirst);
}

}  // namespace
