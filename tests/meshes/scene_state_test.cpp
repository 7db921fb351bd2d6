// The GL state the shader and mesh scenes leave for what follows them in the
// frame, with the real shader programs loaded: the program unbound again, the
// uniforms set on the right program, and each scene's blend, depth, culling
// and projection state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "platform/clock.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "tests/meshes/fixture_assets.h"
#include "tests/support/gl_context.h"

namespace {

// Uniform values belong to the program object, so they can be read back after the scene has
// unbound it. A name the program lacks gives location -1, and the array stays all zero.
std::array<float, 4> uniform4(int slot, const char *name) {
  std::array<float, 4> v{};
  GLhandleARB program = shaderSlot(slot).program;
  glGetUniformfvARB(program, glGetUniformLocationARB(program, name), v.data());
  return v;
}

// Starts at -1, so a read that fails cannot pass for texture unit 0 or 1.
int uniformInt(int slot, const char *name) {
  GLint v = -1;
  GLhandleARB program = shaderSlot(slot).program;
  glGetUniformivARB(program, glGetUniformLocationARB(program, name), &v);
  return v;
}

void expectWhite() {
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(colour[c], 1);
}

class ShaderScenes : public ::testing::Test {
 protected:
  // Loads the programs once for the whole suite, so uniform values carry over from one test to the
  // next. The shader paths are relative, so loading has to happen while the scratch folder is the
  // working directory.
  static void SetUpTestSuite() {
    requireGlContext();
    enterScratchShaderFolder();
    ASSERT_TRUE(loadShaderPrograms());
    leaveScratchShaderFolder();
  }
  void SetUp() override {
    std::vector<FixtureTexture> textures{{"LOADING1.BMP", {255, 255, 255, 255}}};
    for (int k = 0; k < 32; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "CAUST%02d.BMP", k);
      textures.push_back({name, {40, 60, 90, 255}});
    }
    for (const char *name : {"SHIP.BMP", "SHIP2.BMP", "RIBA.BMP", "BUK.BMP", "BUMP.BMP", "BUMPMAP.BMP",
                             "STAR.BMP", "TUMAN.BMP", "SN03.BMP", "ELO4KA.BMP"})
      textures.push_back({name, {128, 128, 128, 255}});
    setFixtureTextures(textures);
    std::vector<FixtureMesh> meshes;
    const std::vector<std::array<float, 2>> triangle{{0, 0}, {0.5f, 0}, {0, 0.5f}};
    // The orbit needs 17 meshes after "KYV" and skips its drawing with fewer: 9 before it, itself
    // and 17 after make 27.
    for (int i = 0; i < 27; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "LOGO%02d", i);
      meshes.push_back({name, triangle, {{"BUK.BMP", 0}}});
    }
    // Replaced in place so the count stays 27. Entries 5 to 7 lie before "KYV" and so outside the
    // orbit's row, which uses 9 to 26.
    meshes[5] = {"SNOWSHIP", screenHalves(), {{"SHIP.BMP", 0}, {"SHIP2.BMP", 2}}};
    meshes[6] = {"PH00", triangle, {{"RIBA.BMP", 0}}};
    meshes[7] = {"PH01", triangle, {{"RIBA.BMP", 0}}};
    meshes[9].name = "KYV";
    setFixtureMeshes(meshes);
    fillRandomPointTables();
    resetDrawingState();
    // Has to follow resetDrawingState, which turns the depth test off.
    glEnable(GL_DEPTH_TEST);
  }
  static GLhandleARB currentProgram() { return glGetHandleARB(GL_PROGRAM_OBJECT_ARB); }
};

TEST_F(ShaderScenes, LitMeshSetsTheShipUniformsAndRestoresDepthWrites) {
  litMeshScene(4500);
  EXPECT_EQ(currentProgram(), 0u);
  EXPECT_EQ(uniform4(0, "eyePos"), (std::array<float, 4>{2, 0, 0, 1}));
  EXPECT_EQ(uniform4(0, "lightPos"), (std::array<float, 4>{2, 1, 0, 1}));
  EXPECT_TRUE(glFlag(GL_DEPTH_TEST));
  // A depth mask left off would also stop glClear from clearing the depth buffer.
  EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
  EXPECT_FALSE(glFlag(GL_BLEND));
  expectWhite();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderScenes, BumpTubeLightCirclesAndStarsStayAdditive) {
  const int t = 155000;
  // Animated materials pick their frame from demoTime, not from the scene's argument, so both get
  // the same time.
  demoTime = t;
  bumpMeshScene(t);
  EXPECT_EQ(currentProgram(), 0u);
  // A sampler uniform holds a texture unit number, not a texture name.
  EXPECT_EQ(uniformInt(2, "diffuseMap"), 0);
  EXPECT_EQ(uniformInt(2, "bumpMap"), 1);
  EXPECT_EQ(uniform4(2, "eyePos"), (std::array<float, 4>{0, 0, 2, 1}));
  // At t = 155000 the angle is 516.67 radians, which puts the light near (0.0625, 0.025, -0.302).
  auto light = uniform4(2, "lightPos");
  EXPECT_FLOAT_EQ(light[0], static_cast<float>(0.5 * std::cos(t / 300.0)));
  EXPECT_FLOAT_EQ(light[1], static_cast<float>(0.2 * std::cos(t / 300.0)));
  EXPECT_NEAR(light[2], 0.2 * std::sin(t / 300.0) - 0.5, 1e-6);
  // The stars leave additive blending on and the depth test off.
  EXPECT_TRUE(glFlag(GL_BLEND));
  EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE);
  EXPECT_FALSE(glFlag(GL_DEPTH_TEST));
  EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
  expectWhite();
}

TEST_F(ShaderScenes, FirTunnelEndsLikeTheCausticTunnel) {
  demoTime = 177000;
  firTunnelScene(177000);
  EXPECT_TRUE(glFlag(GL_DEPTH_TEST));
  EXPECT_FALSE(glFlag(GL_BLEND));
  EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
  expectWhite();
}

TEST_F(ShaderScenes, OrbitLeavesTheWideProjectionBlendingOnAndNoCulling) {
  orbitingMeshesScene(6000);
  EXPECT_FALSE(glFlag(GL_CULL_FACE));
  // A skipped orbit leaves blending off, so this also shows that the row was drawn.
  EXPECT_TRUE(glFlag(GL_BLEND));
  // 45 + 90 degrees: the focal term is 1 / tan(67.5 degrees).
  EXPECT_NEAR(glMatrix(GL_PROJECTION_MATRIX)[5], 1 / std::tan(67.5 * M_PI / 180), 1e-5);
}

}  // namespace
