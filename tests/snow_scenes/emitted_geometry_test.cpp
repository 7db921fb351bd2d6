// What the sheet and tube steps actually send to OpenGL, read back through GL
// feedback: every quad's corners with their positions, heights and texture
// coordinates, in batch order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "demo/scenes/caustic_tunnels.h"
#include "demo/scenes/wavy_sheets.h"
#include "tests/support/gl_context.h"

namespace {

// A corner in object coordinates (the capture undoes the window transform).
struct Corner {
  float x, y, z, s, t;
};

bool near(const Corner &a, const Corner &b) {
  const float e = 2e-4f;
  return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e && std::fabs(a.z - b.z) < e &&
         std::fabs(a.s - b.s) < e && std::fabs(a.t - b.t) < e;
}

// Draws with identity matrices and `scale` on the modelview, and returns the
// quads as sets of four distinct corners. The driver splits each quad into two
// triangles; their six vertices hold the quad's four corners.
std::vector<std::vector<Corner>> capturedQuads(float scale, const std::function<void()> &draw) {
  requireGlContext();
  std::vector<GLfloat> buffer(1 << 22);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glScalef(scale, scale, scale);
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  glPopMatrix();
  EXPECT_GT(used, 0) << "feedback buffer overflowed";

  std::vector<Corner> vertices;
  for (GLint k = 0; k < used;) {
    EXPECT_EQ(buffer[k], GL_POLYGON_TOKEN);
    const int count = static_cast<int>(buffer[k + 1]);
    EXPECT_EQ(count, 3);
    k += 2;
    for (int v = 0; v < count; ++v, k += 11) {
      // Window x, y, z, colour (4), texture (4).
      vertices.push_back({(buffer[k] / 400 - 1) / scale, (buffer[k + 1] / 300 - 1) / scale,
                          (2 * buffer[k + 2] - 1) / scale, buffer[k + 7], buffer[k + 8]});
    }
  }
  std::vector<std::vector<Corner>> quads;
  for (size_t q = 0; q + 6 <= vertices.size(); q += 6) {
    std::vector<Corner> corners;
    for (size_t v = q; v < q + 6; ++v) {
      const Corner &c = vertices[v];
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
    const auto quads = capturedQuads(1, [&] {
      glBegin(GL_QUADS);
      drawWavySheet(kind, w);
      glEnd();
    });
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
  // Scaled down so the whole tube fits the unit cube of the capture.
  const float base = 0.8f;
  const auto quads = capturedQuads(0.05f, [&] {
    glBegin(GL_QUADS);
    drawTunnelTube(base, 0.25f, -0.25f);
    glEnd();
  });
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
