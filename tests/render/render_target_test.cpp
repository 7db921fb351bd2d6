// Render targets on the offscreen context: a target stored top row first (as
// stills and captures use) must clip, place and read back rectangles as one
// stored bottom row first does, so a picture drawn into either is the same.
// And the order of drawing, as a renderer may gather it: primitives of
// several kinds under additive blending (where the modern renderer keeps a
// list for each kind), a switch turned off and on again with nothing drawn
// between, and a primitive drawn over them once blending is off, which must
// come after everything gathered before it; and runs of thousands of
// vertices drawn whole. The tests run on both renderers
// (the modern one through VORLANTH_TEST_RENDERER, tests/render/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

// The target's picture, bottom row first; the window's framebuffer is bound
// again.
std::vector<uint8_t> readBack() {
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  gfx::readPixels({0, 0, kWidth, kHeight}, rgba.data());
  gfx::bindRenderTarget(0);
  gfx::viewport({0, 0, 800, 600});
  return rgba;
}

// Into a fresh target: a scissored clear to red in the bottom left, then a
// quad over the whole view volume in green through a viewport in the top
// right.
std::vector<uint8_t> drawInto(bool topRowFirst, gfx::Rect &viewportSeen) {
  startTestTarget(kWidth, kHeight, topRowFirst);
  gfx::enable(gfx::Capability::ScissorTest);
  gfx::scissor(0, 0, 16, 8);
  gfx::clearColour(1, 0, 0, 1);
  gfx::clear(true, false);
  gfx::disable(gfx::Capability::ScissorTest);

  gfx::viewport({32, 16, 32, 16});
  viewportSeen = gfx::currentViewport();
  gfx::colour(0, 255, 0);
  quad(-1, -1, 1, 1);
  return readBack();
}

// A pixel expected to be a colour (0xRRGGBB).
struct Probe {
  int x, y;
  uint32_t rgb;
};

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

TEST(DrawOrder, AdditiveKindsSumAndWhatFollowsThemDrawsLast) {
  requireGlContext();
  ASSERT_TRUE(gfx::hasRenderTargets());
  startTestTarget(kWidth, kHeight, false);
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

  const std::vector<uint8_t> rgba = readBack();

  const Probe probes[] = {
      {48, 24, 0x800000}, {63, 31, 0x800000}, {40, 16, 0x804000}, {2, 16, 0x804000},
      {8, 8, 0x0000ff},   {31, 15, 0x0000ff}, {32, 8, 0x800000},  {8, 20, 0x800000},
  };
  for (const Probe &p : probes) EXPECT_EQ(pixel(rgba, p.x, p.y), p.rgb) << "at " << p.x << "," << p.y;
}

// Every pixel of the target a cell of its own colour, drawn as one run of
// 8192 vertices: quads, the first 1088 in one begin and end and the rest one
// begin and end each (the run goes on across them), or triangles, two a cell,
// in one begin and end. A renderer that draws what it has gathered every 4096
// vertices must lose no cell and misplace none at those points (for
// triangles a boundary falls inside a primitive).
uint32_t cellColour(int x, int y) { return uint32_t(x * 4) << 16 | uint32_t(y * 8) << 8 | 200; }

void cellCorners(int x, int y, float corner[4][2]) {
  const float left = -1 + 2.0f * static_cast<float>(x) / kWidth;
  const float right = -1 + 2.0f * static_cast<float>(x + 1) / kWidth;
  const float bottom = -1 + 2.0f * static_cast<float>(y) / kHeight;
  const float top = -1 + 2.0f * static_cast<float>(y + 1) / kHeight;
  const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  std::memcpy(corner, corners, sizeof corners);
}

void cellColourOn(int x, int y) {
  const uint32_t c = cellColour(x, y);
  gfx::colour(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
}

TEST(DrawOrder, LongRunsDrawEveryPrimitiveOnce) {
  requireGlContext();
  ASSERT_TRUE(gfx::hasRenderTargets());
  for (const gfx::Primitive kind : {gfx::Primitive::Quads, gfx::Primitive::Triangles}) {
    startTestTarget(kWidth, kHeight, false);
    gfx::disable(gfx::Capability::Texture2D);
    const int inFirstBegin = kind == gfx::Primitive::Quads ? 1088 : kWidth * kHeight;
    gfx::begin(kind);
    for (int cell = 0; cell < kWidth * kHeight; ++cell) {
      const int x = cell % kWidth, y = cell / kWidth;
      if (cell >= inFirstBegin) gfx::begin(kind);
      float corner[4][2];
      cellCorners(x, y, corner);
      cellColourOn(x, y);
      const int quadOrder[] = {0, 1, 2, 3}, triangleOrder[] = {0, 1, 2, 0, 2, 3};
      const int *order = kind == gfx::Primitive::Quads ? quadOrder : triangleOrder;
      for (int i = 0; i < (kind == gfx::Primitive::Quads ? 4 : 6); ++i)
        gfx::vertex(corner[order[i]][0], corner[order[i]][1]);
      if (cell >= inFirstBegin - 1) gfx::end();
    }
    const std::vector<uint8_t> rgba = readBack();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (pixel(rgba, x, y) != cellColour(x, y) && wrong++ < 5)
          ADD_FAILURE() << (kind == gfx::Primitive::Quads ? "quads" : "triangles") << ": cell " << x << ","
                        << y << " is " << std::hex << pixel(rgba, x, y);
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
