// What the backdrop steps and the fir scenes draw and in which order, on the
// recording back end (no GL context): the caustic quad over the screen in
// the frame of its time, the cube's edges, and each scene's runs of
// primitives with the blending, depth state and textures they are drawn
// with. The fir tree multiplies its stripes into what lies behind them and
// adds its flakes by their own colour: drawn before the canopy, or with a
// blend switched one primitive late, the picture changes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/asset_handles.h"
#include "assets/texture_registry.h"
#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/fir_cube_field.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "platform/clock.h"
#include "render/camera.h"
#include "render/screen.h"
#include "render/texture_binding.h"
#include "tests/backdrop_scenes/frame_start.h"
#include "tests/support/recorded_draws.h"

namespace {

// The registry holds the caustic series and then `names`.
void registerTextures(const std::vector<const char *> &names) {
  resetTextureRegistry();
  char name[16];
  for (int k = 0; k < 32; ++k) {
    std::snprintf(name, sizeof name, "CAUST%02d.BMP", k);
    registerTexture(name, 255, kTextureKindPlain);
  }
  for (const char *n : names) registerTexture(n, 255, kTextureKindPlain);
  resolveAssetHandles();
}

// The state a frame starts from, as the scene tests on GL start it, and an
// empty record.
void startFrame() {
  startRecording();
  startBackdropFrame();
  *gfx::recording() = {};
}

TEST(CausticBackdrop, CoversTheScreenWithTheFrameOfItsTime) {
  registerTextures({});
  struct Case {
    int64_t t;
    int frame;
    unsigned char r, g, b;
  };
  for (const Case &c :
       {Case{0, 0, 255, 255, 255}, Case{1279, 31, 255, 255, 255}, Case{1280, 0, 255, 255, 255},
        Case{170000, 26, 255, 255, 255}, Case{1279, 31, 128, 128, 168}}) {
    SCOPED_TRACE(c.t);
    startFrame();
    setOrthoScreen();
    gfx::disable(gfx::Capability::DepthTest);
    drawCausticBackdrop(c.t, c.r, c.g, c.b);
    char frame[16];
    std::snprintf(frame, sizeof frame, "CAUST%02d.BMP", c.frame);
    EXPECT_EQ(drawnRuns(), std::vector<std::string>{"1 quads: opaque, no depth test, unit 0 " +
                                                    std::string(frame) + " modulate"});
    ASSERT_EQ(recordedPrimitives().size(), 1u);
    const gfx::RecordedPrimitive &quad = recordedPrimitives()[0];
    ASSERT_EQ(quad.vertices.size(), 4u);
    // Its corners are the screen's, holding a quarter of the frame the
    // right way up, and the colour modulates the frame.
    std::set<std::pair<bool, bool>> corners;
    for (const gfx::RecordedVertex &v : quad.vertices) {
      const std::array<float, 3> p = deviceCoordinates(quad, v);
      EXPECT_NEAR(std::fabs(p[0]), 1, 1e-6);
      EXPECT_NEAR(std::fabs(p[1]), 1, 1e-6);
      EXPECT_EQ(v.texCoord[0][0], p[0] > 0 ? 0.25f : 0.0f);
      EXPECT_EQ(v.texCoord[0][1], p[1] > 0 ? 0.25f : 0.0f);
      corners.insert({p[0] > 0, p[1] > 0});
      EXPECT_FLOAT_EQ(v.colour[0], c.r / 255.0f);
      EXPECT_FLOAT_EQ(v.colour[1], c.g / 255.0f);
      EXPECT_FLOAT_EQ(v.colour[2], c.b / 255.0f);
    }
    EXPECT_EQ(corners.size(), 4u);  // one vertex in each corner
  }
}

TEST(CubeEdges, ZEdgesAreDrawnTwiceXEdgesNever) {
  startFrame();
  drawCubeEdges();
  ASSERT_EQ(recordedPrimitives().size(), 1u);
  const gfx::RecordedPrimitive &lines = recordedPrimitives()[0];
  EXPECT_EQ(lines.kind, gfx::Primitive::Lines);
  ASSERT_EQ(lines.vertices.size() % 2, 0u);
  // Each edge, either way round, by the axis it runs along.
  std::map<std::array<float, 6>, int> edges;
  int along[3] = {0, 0, 0};
  for (size_t k = 0; k + 1 < lines.vertices.size(); k += 2) {
    const float *a = lines.vertices[k].position, *b = lines.vertices[k + 1].position;
    int axis = -1, differ = 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(std::fabs(a[i]), 1.0f);  // on the cube's corners
      if (a[i] != b[i]) axis = i, ++differ;
    }
    ASSERT_EQ(differ, 1) << "segment " << k / 2 << " is not an edge";
    ++along[axis];
    const bool swap = a[axis] > b[axis];
    const float *lo = swap ? b : a, *hi = swap ? a : b;
    ++edges[{lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]}];
  }
  EXPECT_EQ(along[0], 0);
  EXPECT_EQ(along[1], 4);
  EXPECT_EQ(along[2], 8);
  for (const auto &[edge, count] : edges) EXPECT_EQ(count, edge[2] != edge[5] ? 2 : 1);
  EXPECT_EQ(edges.size(), 8u);  // the four y edges once, the four z edges twice
}

TEST(BackdropSceneDrawOrder, BlendingAndBindsInOrderAroundThePrimitives) {
  const std::vector<DrawOrderCase> cases = {
      // The backdrop in the caustic frame of t (4), the canopy added, the
      // stripes multiplied in and added again faintly, the flakes added by
      // their own colour; depth writes off from the start.
      {"firTree",
       [] { firTreeScene(4000); },
       {"1 quads: blend ONE ONE, no depth test, no depth write, unit 0 CAUST04.BMP modulate",
        "196 quads: blend ONE ONE, no depth test, no depth write, unit 0 ELO4KA.BMP modulate",
        "50 quads: blend DST_COLOR SRC_COLOR, no depth test, no depth write, unit 0 POLOSKA.BMP modulate",
        "50 quads: blend ONE ONE, no depth test, no depth write, unit 0 POLOSKA.BMP modulate",
        "100 quads: blend SRC_COLOR ONE, no depth test, no depth write, unit 0 SN02.BMP modulate"}},
      // The opaque corridor first, in the frame's state, then everything
      // added over it: the backdrop (frame 11), the glints, the snowfall in
      // its frame of t div 80 (37).
      {"corridor",
       [] { corridorScene(3000); },
       {"1 quads: opaque, depth test, unit 0 CAUST00.BMP modulate",
        "1 quads: blend ONE ONE, no depth test, unit 0 CAUST11.BMP modulate",
        "500 quads: blend ONE ONE, no depth test, unit 0 ELO4KA.BMP modulate",
        "500 quads: blend ONE ONE, no depth test, unit 0 END.BMP modulate",
        "1000 quads: blend ONE ONE, no depth test, unit 0 SNOW08.BMP modulate"}},
      {"fogLayers",
       [] { fogLayersScene(3000, 0); },
       {"4 quads: blend ONE ONE, no depth test, unit 0 TUMAN.BMP modulate",
        "1000 quads: blend ONE ONE, no depth test, unit 0 SNOW08.BMP modulate"}},
  };
  registerTextures({"ELO4KA.BMP", "POLOSKA.BMP", "SN02.BMP",   "SN03.BMP",   "STAR.BMP",
                    "SPARKS.BMP", "FURTEX.BMP",  "TUMAN.BMP",  "END.BMP",    "SNEJ01.BMP",
                    "SNEJ02.BMP", "SNEJ03.BMP",  "SNEJ04.BMP", "SNEJ05.BMP", "SNEJ06.BMP",
                    "SNEJ07.BMP", "SNEJ08.BMP",  "SNOW01.BMP", "SNOW02.BMP", "SNOW03.BMP",
                    "SNOW04.BMP", "SNOW05.BMP",  "SNOW06.BMP", "SNOW07.BMP", "SNOW08.BMP"});
  demoTime = 56000;
  expectDrawOrder(cases, startFrame);
}

TEST(BackdropSceneDrawOrder, FirCubeFieldDrawsItsBackdropInTheStateTheFrameLeft) {
  // The backdrop quad takes the blending and depth test the frame holds (the
  // resting blend function here); every cube after it is added textured, then
  // its edges and tether untextured.
  struct Case {
    bool blend, depthTest;
    const char *backdrop;
  };
  const std::vector<Case> cases = {
      {false, true, "1 quads: opaque, depth test, no depth write, unit 0 CAUST04.BMP modulate"},
      {true, false,
       "1 quads: blend SRC_COLOR DST_COLOR, no depth test, no depth write, unit 0 CAUST04.BMP modulate"},
  };
  registerTextures({"ELO4KA.BMP"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.backdrop);
    startFrame();
    gfx::setEnabled(gfx::Capability::Blend, c.blend);
    gfx::setEnabled(gfx::Capability::DepthTest, c.depthTest);
    firBackdropScene(4000);
    const std::vector<std::string> runs = drawnRuns();
    ASSERT_EQ(runs.size(), 1 + 2 * 150u);
    EXPECT_EQ(runs[0], c.backdrop);
    for (size_t k = 1; k < runs.size(); k += 2) {
      EXPECT_EQ(runs[k], "1 quads: blend ONE ONE, no depth test, unit 0 ELO4KA.BMP modulate")
          << "cube " << k / 2;
      EXPECT_EQ(runs[k + 1], "2 lines: blend ONE ONE, no depth test, untextured") << "cube " << k / 2;
    }
  }
}

}  // namespace
