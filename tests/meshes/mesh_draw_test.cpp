// Mesh drawing on fixture meshes over the two halves of the screen: which
// texture each material run shows, what stays bound afterwards, the two-unit
// coordinates of animated materials, culling, and the morph positions.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/texture_registry.h"
#include "demo/scenes/lit_mesh.h"
#include "platform/clock.h"
#include "render/mesh_draw.h"
#include "render/texture_binding.h"
#include "tests/meshes/fixture_assets.h"
#include "tests/support/gl_context.h"

namespace {

// Counts the unit-coordinate calls that go through GLEW, passing them on.
int multiTexCoordCalls = 0;
PFNGLMULTITEXCOORD2FARBPROC realMultiTexCoord = nullptr;
void GLAPIENTRY countingMultiTexCoord(GLenum unit, GLfloat s, GLfloat t) {
  ++multiTexCoordCalls;
  realMultiTexCoord(unit, s, t);
}

void expectPixel(int x, int y, int r, int g, int b) {
  auto p = readPixel(x, y);
  EXPECT_NEAR(p[0], r, 2) << "at " << x << "," << y;
  EXPECT_NEAR(p[1], g, 2) << "at " << x << "," << y;
  EXPECT_NEAR(p[2], b, 2) << "at " << x << "," << y;
}

void expectHalves(std::array<int, 3> left, std::array<int, 3> right) {
  expectPixel(200, 300, left[0], left[1], left[2]);
  expectPixel(600, 300, right[0], right[1], right[2]);
}

bool secondUnitEnabled() {
  glActiveTextureARB(GL_TEXTURE1_ARB);
  bool on = glFlag(GL_TEXTURE_2D);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  return on;
}

class MeshDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    setFixtureTextures({{"LOADING1.BMP", {255, 255, 255, 255}},
                        {"SHIP.BMP", {255, 0, 0, 255}},
                        {"SHIP2.BMP", {0, 255, 0, 255}},
                        {"METALL.BMP", {0, 0, 128, 255}},
                        {"SHAR.BMP", {0, 255, 0, 128}},
                        {"CAUST00.BMP", {128, 0, 0, 255}},
                        {"CAUST01.BMP", {0, 128, 0, 255}}});
    fixtureRecord("SHIP2.BMP").colourKeyFlag = 1;
    fixtureRecord("SHAR.BMP").constantAlphaFlag = 1;
    TexturePackEntry &metall = fixtureRecord("METALL.BMP");
    metall.frameCount = 2;
    metall.framePeriod = 40;
    metall.frameIndices[0] = findTexture("CAUST00.BMP");
    metall.frameIndices[1] = findTexture("CAUST01.BMP");
    FixtureMesh culled{"PROBA", screenHalves(), {{"SHIP.BMP", 0}}, 1};
    setFixtureMeshes({{"SINGLE", screenHalves(), {{"SHIP.BMP", 0}}},
                      {"SNOWSHIP", screenHalves(), {{"SHIP.BMP", 0}, {"SHIP2.BMP", 2}}},
                      {"SNOWBALL", screenHalves(), {{"METALL.BMP", 0}, {"SHAR.BMP", 2}}},
                      culled});
    demoTime = 0;
    resetDrawingState();
    realMultiTexCoord = glMultiTexCoord2fARB;
    __glewMultiTexCoord2fARB = countingMultiTexCoord;
    multiTexCoordCalls = 0;
  }
  void TearDown() override { __glewMultiTexCoord2fARB = realMultiTexCoord; }

  void draw(const char *name, float ry = 0) {
    glClear(GL_COLOR_BUFFER_BIT);
    drawMesh(findMesh(name), 0, 0, 0, 0, ry, 0, 1);
  }
};

TEST_F(MeshDrawing, OneMaterialIsOneRunWithNoBindAfterIt) {
  const Mesh &mesh = meshTable.meshes[findMesh("SINGLE")];
  EXPECT_EQ(materialFaceRun(mesh, 1).first, 0);
  EXPECT_EQ(materialFaceRun(mesh, 1).end, 4);
  // An animated texture bound before must not leak into the mesh.
  bindTexture(findTexture("METALL.BMP"));
  glColor3ub(10, 20, 30);
  draw("SINGLE");
  expectHalves({10, 0, 0}, {10, 0, 0});
  EXPECT_EQ(textureBindCache().lastBound, findTexture("SHIP.BMP"));
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 2000 + findTexture("SHIP.BMP"));
  EXPECT_FALSE(secondUnitEnabled());
  EXPECT_EQ(multiTexCoordCalls, 0);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1);
  EXPECT_EQ(colour[2], 1);
}

TEST_F(MeshDrawing, TwoMaterialsBindEachRunAndLeaveTheSlotAfterTheLastBound) {
  const Mesh &mesh = meshTable.meshes[findMesh("SNOWSHIP")];
  EXPECT_EQ(materialFaceRun(mesh, 1).end, 2);
  EXPECT_EQ(materialFaceRun(mesh, 2).first, 2);
  EXPECT_EQ(materialFaceRun(mesh, 2).end, 4);
  draw("SNOWSHIP");
  expectHalves({255, 0, 0}, {0, 255, 0});
  // "LOADING1.BMP" (index 0) is bound after the last run; the colour-keyed
  // second material's blending is off again.
  EXPECT_EQ(textureBindCache().lastBound, 0);
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 2000);
  EXPECT_FALSE(glFlag(GL_BLEND));
  EXPECT_FALSE(textureBindCache().blendOn);
  // A scene that writes the slot after the last material decides what stays.
  meshTable.meshes[findMesh("SNOWSHIP")].materialTextures[3] = findTexture("SHAR.BMP");
  forgetBoundTexture();
  draw("SNOWSHIP");
  EXPECT_EQ(textureBindCache().lastBound, findTexture("SHAR.BMP"));
  EXPECT_TRUE(glFlag(GL_BLEND));
}

TEST_F(MeshDrawing, AnimatedMaterialSendsCoordinatesForBothUnits) {
  draw("SNOWBALL");
  // Base (0, 0, 128) plus caustic frame 0 (128, 0, 0); then half-transparent green.
  expectHalves({128, 0, 128}, {0, 128, 0});
  EXPECT_EQ(multiTexCoordCalls, 2 * 3 * 2);  // two units x three corners x two triangles
  EXPECT_FALSE(secondUnitEnabled());
  EXPECT_FALSE(textureBindCache().secondUnitOn);
  EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
  EXPECT_EQ(textureBindCache().lastBound, 0);
  EXPECT_FALSE(glFlag(GL_BLEND));
  // 40 ms later the added frame is the next one.
  demoTime = 40;
  forgetBoundTexture();
  draw("SNOWBALL");
  expectHalves({0, 128, 128}, {0, 128, 0});
}

TEST_F(MeshDrawing, CullFlagCullsCounterClockwiseFacesAndLeavesFrontFaceClockwise) {
  draw("PROBA");
  expectHalves({0, 0, 0}, {0, 0, 0});
  EXPECT_FALSE(glFlag(GL_CULL_FACE));
  EXPECT_EQ(glInteger(GL_FRONT_FACE), GL_CW);
  // Turned half a turn about y the faces run clockwise on screen: drawn.
  draw("PROBA", 180);
  expectHalves({255, 0, 0}, {255, 0, 0});
}

class MeshMorph : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    setFixtureTextures({{"LOADING1.BMP", {255, 255, 255, 255}}, {"RIBA.BMP", {255, 255, 255, 255}}});
    setFixtureMeshes({{"PH00", {{0, 0}, {0.5f, 0}, {0, 0.5f}}, {{"RIBA.BMP", 0}}},
                      {"PH01", {{-0.5f, -0.5f}, {0, -0.5f}, {-0.5f, 0}}, {{"RIBA.BMP", 0}}},
                      {"EMPTY", {}, {{"RIBA.BMP", 0}}}});
    resetDrawingState();
  }
  // Window positions of the morph's triangle at weight w, as expected.
  static std::vector<std::array<float, 3>> expected(float w) {
    const float a[3][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}};
    const float b[3][2] = {{-0.5f, -0.5f}, {0, -0.5f}, {-0.5f, 0}};
    std::vector<std::array<float, 3>> out;
    for (int k = 0; k < 3; ++k) {
      float x = (1 - w) * a[k][0] + w * b[k][0];
      float y = (1 - w) * a[k][1] + w * b[k][1];
      out.push_back({(x + 1) * 400, (y + 1) * 300, 0.5f});
    }
    return out;
  }
  static void expectVertices(const std::vector<std::array<float, 3>> &got, float w) {
    auto want = expected(w);
    ASSERT_EQ(got.size(), want.size()) << "weight " << w;
    for (size_t k = 0; k < want.size(); ++k)
      for (int c = 0; c < 2; ++c) EXPECT_NEAR(got[k][c], want[k][c], 0.01) << "weight " << w;
  }
};

TEST_F(MeshMorph, WeightsBlendPositionsAndKeepTheColour) {
  glColor3ub(51, 102, 153);
  for (float w : {0.0f, 1.0f, 0.25f})
    expectVertices(feedbackVertices([w] { drawMeshMorph(0, 1, 0, 0, 0, 0, 0, 0, 1, w); }), w);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_NEAR(colour[0], 0.2, 1e-6);
  EXPECT_NEAR(colour[2], 0.6, 1e-6);
  // A second pose with fewer vertices than the first is refused.
  EXPECT_TRUE(feedbackVertices([] { drawMeshMorph(0, 2, 0, 0, 0, 0, 0, 0, 1, 0.5f); }).empty());
  EXPECT_TRUE(feedbackVertices([] { drawMeshMorph(0, -1, 0, 0, 0, 0, 0, 0, 1, 0.5f); }).empty());
}

TEST_F(MeshMorph, PulseRisesForASecondAndFallsForTheNext) {
  const std::pair<int, float> pulse[] = {{0, 0},    {500, 0.5f},   {1000, 1},    {1500, 0.5f},
                                         {2000, 0}, {2250, 0.25f}, {3750, 0.25f}};
  for (auto [t, w] : pulse) {
    EXPECT_FLOAT_EQ(pulseWeight(t), w) << "t = " << t;
    int at = t;
    expectVertices(feedbackVertices([at] { drawPulsingMorph(0, 1, 0, 0, 0, 0, 0, 0, 1, at); }), w);
  }
}

}  // namespace
