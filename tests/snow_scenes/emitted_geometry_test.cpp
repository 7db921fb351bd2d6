// What the sheet and tube steps send to the drawing interface, on the
// recording back end (no GL context): every quad's corners with their
// positions, heights and texture coordinates, in the order sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "demo/scenes/caustic_tunnels.h"
#include "demo/scenes/wavy_sheets.h"
#include "tests/support/recorded_draws.h"

namespace {

// A corner in object coordinates with unit 0's texture coordinates.
struct Corner {
  float x, y, z, s, t;
};

bool near(const Corner &a, const Corner &b) {
  const float e = 2e-4f;
  return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e && std::fabs(a.z - b.z) < e &&
         std::fabs(a.s - b.s) < e && std::fabs(a.t - b.t) < e;
}

// Records `draw` inside one begin and end of quads and returns the quads as
// sets of four distinct corners.
std::vector<std::vector<Corner>> capturedQuads(const std::function<void()> &draw) {
  startRecording();
  gfx::begin(gfx::Primitive::Quads);
  draw();
  gfx::end();
  const std::vector<gfx::RecordedPrimitive> &primitives = recordedPrimitives();
  std::vector<std::vector<Corner>> quads;
  if (primitives.size() != 1) {
    ADD_FAILURE() << primitives.size() << " primitives, not the one begun";
    return quads;
  }
  const std::vector<gfx::RecordedVertex> &vertices = primitives[0].vertices;
  EXPECT_EQ(vertices.size() % 4, 0u) << "a quad left unfinished";
  for (size_t q = 0; q + 4 <= vertices.size(); q += 4) {
    std::vector<Corner> corners;
    for (size_t v = q; v < q + 4; ++v) {
      const gfx::RecordedVertex &r = vertices[v];
      const Corner c{r.position[0], r.position[1], r.position[2], r.texCoord[0][0], r.texCoord[0][1]};
      if (std::none_of(corners.begin(), corners.end(), [&](const Corner &o) { return near(o, c); }))
        corners.push_back(c);
    }
    quads.push_back(corners);
  }
  return quads;
}

void expectSameCorners(const std::vector<Corner> &actual, const std::vector<Corner> &expected,
                       const std::string &where) {
  ASSERT_EQ(actual.size(), expected.size()) << where;
  for (const Corner &e : expected) {
    EXPECT_TRUE(std::any_of(actual.begin(), actual.end(), [&](const Corner &a) { return near(a, e); }))
        << where << ": no corner at (" << e.x << ", " << e.y << ", " << e.z << ") texture (" << e.s << ", "
        << e.t << ")";
  }
}

TEST(EmittedSheet, EveryCellCarriesItsCornerHeightsAndItsPartOfTheTexture) {
  for (SheetKind kind : {SheetKind::Broken, SheetKind::Smooth}) {
    const float w = 0.7f;
    const auto quads = capturedQuads([&] { drawWavySheet(kind, w); });
    ASSERT_EQ(quads.size(), 400u);
    for (int i = 0; i < 20; ++i) {
      for (int j = 0; j < 20; ++j) {
        const std::array<float, 4> h = wavySheetHeights(kind, i, j, w);
        const float x0 = 0.1f * (i - 10), x1 = x0 + 0.1f, y0 = 0.1f * (j - 10), y1 = y0 + 0.1f;
        const float s0 = 0.05f * i, s1 = s0 + 0.05f, t0 = 0.05f * j, t1 = t0 + 0.05f;
        expectSameCorners(
            quads[i * 20 + j],
            {{x0, y0, h[0], s0, t0}, {x1, y0, h[1], s1, t0}, {x1, y1, h[2], s1, t1}, {x0, y1, h[3], s0, t1}},
            "cell " + std::to_string(i) + "," + std::to_string(j));
      }
    }
  }
}

TEST(EmittedTube, WallIsClosedAndSpansMinusEightToTwelve) {
  const float base = 0.8f;
  const auto quads = capturedQuads([&] { drawTunnelTube(base, 0.25f, -0.25f); });
  ASSERT_EQ(quads.size(), 64u * 40u);
  // Ring i, slice j: quad i * 40 + j, unit 0 coordinates (i / 16, j / 4 + scroll0).
  auto ring = [&](int i, int j) {
    const RingPoint p = tunnelRingPoint(i, base);
    return Corner{p.x, p.y, (j - 16) * 0.5f, i / 16.0f, j / 4.0f + 0.25f};
  };
  for (int i : {0, 17, 63}) {
    for (int j : {0, 39}) {
      expectSameCorners(quads[i * 40 + j], {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j + 1)},
                        "ring " + std::to_string(i) + " slice " + std::to_string(j));
    }
  }
  // The last ring's outer edge (s = 4) lies on the first ring's inner edge.
  const RingPoint first = tunnelRingPoint(0, base);
  int closing = 0;
  for (const Corner &c : quads[63 * 40]) {
    if (std::fabs(c.s - 4) > 1e-4f) continue;
    ++closing;
    EXPECT_NEAR(c.x, first.x, 1e-3);
    EXPECT_NEAR(c.y, first.y, 1e-3);
  }
  EXPECT_EQ(closing, 2);
}

}  // namespace
