// The order of drawing, as the renderer may gather it: primitives of several
// kinds under additive blending (where the modern renderer keeps a list for
// each kind), a switch turned off and on again with nothing drawn between,
// and a primitive drawn over them once blending is off, which must come
// after everything gathered before it. Runs on either renderer (the modern
// one through VORLANTH_TEST_RENDERER, tests/render/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/gfx.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int kWidth = 64, kHeight = 32;

void quad(float left, float bottom, float right, float top) {
  gfx::begin(gfx::Primitive::Quads);
  gfx::vertex(left, bottom);
  gfx::vertex(right, bottom);
  gfx::vertex(right, top);
  gfx::vertex(left, top);
  gfx::end();
}

uint32_t pixel(const std::vector<uint8_t> &rgba, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
  return uint32_t{rgba[at]} << 16 | uint32_t{rgba[at + 1]} << 8 | rgba[at + 2];
}

TEST(DrawOrder, AdditiveKindsSumAndWhatFollowsThemDrawsLast) {
  requireGlContext();
  ASSERT_TRUE(gfx::hasRenderTargets());
  const uint32_t target = gfx::renderTarget(0, kWidth, kHeight, false);
  ASSERT_NE(target, 0u);
  gfx::bindRenderTarget(target);
  gfx::resetCapabilities();
  gfx::viewport({0, 0, kWidth, kHeight});
  gfx::clearColour(0, 0, 0, 1);
  gfx::clear(true, true);
  for (gfx::MatrixStack stack : {gfx::MatrixStack::Projection, gfx::MatrixStack::Modelview}) {
    gfx::matrixMode(stack);
    gfx::loadIdentity();
  }
  gfx::disable(gfx::Capability::Texture2D);

  // Red twice over the whole target with a green line between, as the fir
  // backdrop mixes faces and edges; blending goes off and on again between
  // the first quad and the line, as around each cell of the snowflake grid.
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::colour(64, 0, 0);
  quad(-1, -1, 1, 1);
  gfx::disable(gfx::Capability::Blend);
  gfx::enable(gfx::Capability::Blend);
  gfx::colour(0, 64, 0);
  gfx::begin(gfx::Primitive::Lines);
  // Through the middle of row 16.
  gfx::vertex(-1, 1.0f / kHeight);
  gfx::vertex(1, 1.0f / kHeight);
  gfx::end();
  gfx::colour(64, 0, 0);
  quad(-1, -1, 1, 1);
  // Blue over the bottom left quarter, replacing what is there.
  gfx::disable(gfx::Capability::Blend);
  gfx::colour(0, 0, 255);
  quad(-1, -1, 0, 0);

  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  gfx::readPixels({0, 0, kWidth, kHeight}, rgba.data());
  gfx::bindRenderTarget(0);
  gfx::viewport({0, 0, 800, 600});

  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  const Probe probes[] = {
      {48, 24, 0x800000}, {63, 31, 0x800000}, {40, 16, 0x804000}, {2, 16, 0x804000},
      {8, 8, 0x0000ff},   {31, 15, 0x0000ff}, {32, 8, 0x800000},  {8, 20, 0x800000},
  };
  for (const Probe &p : probes) EXPECT_EQ(pixel(rgba, p.x, p.y), p.rgb) << "at " << p.x << "," << p.y;
}

}  // namespace
