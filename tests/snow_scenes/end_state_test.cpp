// The drawing state each scene leaves behind for the next scene of the frame
// and the start of the next frame: projection, modelview, blending, depth,
// texture matrix and units, colour, and which texture ended up bound where;
// read back from GL on the legacy back end, and from the recording back
// end's own record (snow_scene_tests_recording), so both hold a scene to the
// same calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/display.h"
#include "assets/asset_handles.h"
#include "assets/texture_registry.h"
#include "demo/scenes/caustic_tunnels.h"
#include "demo/scenes/scenes.h"
#include "platform/clock.h"
#include "render/camera.h"
#include "render/screen.h"
#include "render/texture_binding.h"
#include "tests/snow_scenes/scene_textures.h"
#include "tests/support/expect_near.h"
#include "tests/support/gl_context.h"

namespace {

using Matrix = std::array<GLfloat, 16>;

Matrix matrixAfter(const std::function<void()> &set) {
  gfx::matrixMode(gfx::MatrixStack::Modelview);
  gfx::pushMatrix();
  gfx::loadIdentity();
  set();
  Matrix m = drawn::matrix(gfx::MatrixStack::Modelview);
  gfx::popMatrix();
  return m;
}

Matrix projectionOf(const std::function<void()> &set) {
  set();
  return drawn::matrix(gfx::MatrixStack::Projection);
}

class SnowSceneEndState : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    registerSceneTextures(true);
    startSnowFrame(true);
    baseDepth = drawn::stackDepth(gfx::MatrixStack::Modelview);
  }
  void TearDown() override {
    EXPECT_EQ(drawn::errors(), 0);
    gfx::matrixMode(gfx::MatrixStack::Modelview);
    while (drawn::stackDepth(gfx::MatrixStack::Modelview) > 1) gfx::popMatrix();
  }
  GLint baseDepth = 0;
};

const Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(SnowSceneEndState, EverySceneKeepsTheMatrixStackBalancedAndRaisesNoGlError) {
  struct Case {
    const char *name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"causticTunnel", [] { causticTunnelScene(25000); }},
      {"snowTunnel", [] { snowTunnelScene(9000); }},
      {"snowSheetsIntro", [] { snowSheetsIntroScene(3000); }},
      {"snowSheets", [] { snowSheetsScene(9000); }},
      {"causticSheets", [] { causticSheetsScene(3000); }},
      {"glowSheets", [] { glowSheetsScene(6000, 0); }},
      {"glowSheetsKept", [] { glowSheetsScene(6000, 1); }},
      {"firSheets", [] { firSheetsScene(6000); }},
      {"starSpin", [] { starSpinScene(6000); }},
      {"snowflakeRing", [] { snowflakeRingScene(5000, 10000); }},
      {"snowflakeGrid", [] { snowflakeGridScene(5000, 11000); }},
      {"furFlakes", [] { furFlakesScene(6000); }},
      {"glintFlakes", [] { glintFlakesScene(6000); }},
  };
  for (const Case &c : cases) {
    c.run();
    EXPECT_EQ(drawn::stackDepth(gfx::MatrixStack::Modelview), baseDepth) << c.name;
    EXPECT_EQ(drawn::stackDepth(gfx::MatrixStack::Projection), 1) << c.name;
    EXPECT_EQ(drawn::stackDepth(gfx::MatrixStack::Texture), 1) << c.name;
    EXPECT_EQ(drawn::errors(), 0) << c.name;
  }
}

TEST_F(SnowSceneEndState, SnowSheetsIntroLeavesFlatProjectionAndTurnedModelview) {
  // In a perspective beat, in a flat stretch, and before the beats start.
  for (int t : {1000, 3000, 400}) {
    gfx::loadIdentity();
    gfx::enable(gfx::Capability::Blend);
    gfx::enable(gfx::Capability::DepthTest);
    snowSheetsIntroScene(t);
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Projection), projectionOf(setOrthoScreen), "projection");
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview),
                     matrixAfter([t] { gfx::rotate(0.03f * t, 0, 0, 1); }), "modelview");
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Texture), kIdentity, "texture matrix");
    EXPECT_FALSE(drawn::flag(gfx::Capability::Blend)) << t;
    EXPECT_FALSE(drawn::flag(gfx::Capability::DepthTest)) << t;
    EXPECT_EQ(drawn::matrixMode(), gfx::MatrixStack::Modelview);
  }
}

TEST_F(SnowSceneEndState, SnowSheetsTurnTheCallersModelviewInPlace) {
  // The turn is multiplied onto whatever the caller had, not loaded.
  gfx::loadIdentity();
  gfx::translate(0.25f, 0, 0);
  snowSheetsScene(6000);
  expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview), matrixAfter([] {
                     gfx::translate(0.25f, 0, 0);
                     gfx::rotate(180, 0, 0, 1);
                   }),
                   "modelview");
  EXPECT_FALSE(drawn::flag(gfx::Capability::Blend));
}

TEST_F(SnowSceneEndState, CausticSheetsShrinkTheCallersMatrixAndLeaveBlendingOn) {
  gfx::loadIdentity();
  causticSheetsScene(7000);
  const Matrix m = drawn::matrix(gfx::MatrixStack::Modelview);
  EXPECT_NEAR(m[0], 0.93f, 1e-6);
  EXPECT_NEAR(m[5], 0.93f, 1e-6);
  EXPECT_NEAR(m[10], 0.93f, 1e-6);
  EXPECT_TRUE(drawn::flag(gfx::Capability::Blend));
  EXPECT_EQ(drawn::blendSource(), GL_ONE);
  EXPECT_EQ(drawn::blendDestination(), GL_ONE);
  EXPECT_FALSE(drawn::flag(gfx::Capability::DepthTest));
}

TEST_F(SnowSceneEndState, GlowSheetsKeepTheMatrixOnlyWhenTheLowByteIsSet) {
  // The camera matrix the scene loads for its flakes, with its rotation.
  const Matrix camera = matrixAfter([] {
    setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
    pitchCamera(3);
    gfx::rotate(0.03f * 4000, 1, 1, 1);
  });
  struct Case {
    int keepMatrix;
    bool kept;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{256, false}, Case{257, true}}) {
    gfx::loadIdentity();
    gfx::translate(0.5f, 0, 0);
    const Matrix entry = drawn::matrix(gfx::MatrixStack::Modelview);
    glowSheetsScene(4000, c.keepMatrix);
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview), c.kept ? entry : camera,
                     "keepMatrix " + std::to_string(c.keepMatrix));
    EXPECT_FALSE(drawn::flag(gfx::Capability::Blend));
    EXPECT_FALSE(drawn::flag(gfx::Capability::DepthTest));
  }
}

TEST_F(SnowSceneEndState, EightLayerStacksRestoreDepthAndLeaveTheFlatProjection) {
  for (auto scene : {firSheetsScene, starSpinScene}) {
    gfx::loadIdentity();
    gfx::translate(0.75f, 0, 0);
    const Matrix entry = drawn::matrix(gfx::MatrixStack::Modelview);
    gfx::depthMask(true);
    scene(4500);
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview), entry, "modelview");
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Projection), projectionOf(setOrthoScreen), "projection");
    EXPECT_FALSE(drawn::flag(gfx::Capability::Blend));
    EXPECT_TRUE(drawn::flag(gfx::Capability::DepthTest));
    EXPECT_TRUE(drawn::depthWrite());
  }
}

TEST_F(SnowSceneEndState, TunnelsLeaveUnitZeroActiveWithTheTunnelProjectionAndCamera) {
  struct Case {
    const char *name;
    void (*scene)(int);
    gfx::TextureEnv unitOneMode;
  };
  const Matrix wide = projectionOf([] { setPerspective(90, screenWidth(), screenHeight()); });
  for (const Case &c : {Case{"caustic", causticTunnelScene, gfx::TextureEnv::Add},
                        Case{"snow", snowTunnelScene, gfx::TextureEnv::Modulate}}) {
    gfx::enable(gfx::Capability::Blend);
    gfx::colour(10, 20, 30);
    c.scene(0);
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Projection), wide, c.name);
    // At t = 0 the camera is pitched by 3 + 6 degrees, with no yaw or roll.
    const float pitch = 9 * static_cast<float>(kDegToRad);
    EXPECT_NEAR(currentCamera().back.y, -std::sin(pitch), 1e-5) << c.name;
    EXPECT_NEAR(currentCamera().back.z, std::cos(pitch), 1e-5) << c.name;
    EXPECT_NEAR(currentCamera().right.x, 1, 1e-6) << c.name;
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview),
                     matrixAfter([] { currentCamera().loadViewMatrix(); }), c.name);
    EXPECT_EQ(drawn::activeUnit(), 0) << c.name;
    EXPECT_TRUE(drawn::unitTextured(0)) << c.name;
    EXPECT_EQ(drawn::unitEnv(0), gfx::TextureEnv::Modulate) << c.name;
    EXPECT_FALSE(drawn::unitTextured(1)) << c.name;
    EXPECT_EQ(drawn::unitEnv(1), c.unitOneMode) << c.name;
    EXPECT_TRUE(drawn::flag(gfx::Capability::DepthTest)) << c.name;
    EXPECT_TRUE(drawn::depthWrite()) << c.name;
    EXPECT_FALSE(drawn::flag(gfx::Capability::Blend)) << c.name;
    EXPECT_EQ(drawn::blendSource(), GL_SRC_COLOR) << c.name;
    EXPECT_EQ(drawn::blendDestination(), GL_DST_COLOR) << c.name;
    const std::array<GLfloat, 4> colour = drawn::colour();
    EXPECT_FLOAT_EQ(colour[0], 1) << c.name;
    EXPECT_FLOAT_EQ(colour[2], 1) << c.name;
  }
}

TEST_F(SnowSceneEndState, TunnelsPutTheCausticFrameOnTheirOwnUnit) {
  // Without a sparks texture the last bind is skipped, so unit 0 still shows
  // the wall texture: the caustic frame in the caustic tunnel, the snow in the
  // snow tunnel, whose unit 1 carries the caustic frame instead.
  registerSceneTextures(false);
  causticTunnelScene(20000);  // frame 20
  EXPECT_EQ(drawn::unitBound(0), textureNameOf("CAUST00.BMP", 20));
  EXPECT_EQ(drawn::unitBound(1), textureNameOf("SNEJ08.BMP"));

  // The next frame: unit 0 active, as the caustic tunnel left it.
  EXPECT_EQ(drawn::activeUnit(), 0);
  forgetBoundTexture();
  snowTunnelScene(1000);  // frame 25
  EXPECT_EQ(drawn::unitBound(0), textureNameOf("SNEJ07.BMP"));
  EXPECT_EQ(drawn::unitBound(1), textureNameOf("CAUST00.BMP", 25));
}

TEST_F(SnowSceneEndState, SnowflakeScenesRestoreTheModelviewAndTurnBlendingOff) {
  for (bool depthOn : {true, false}) {
    gfx::loadIdentity();
    gfx::translate(0, 0.5f, 0);
    const Matrix entry = drawn::matrix(gfx::MatrixStack::Modelview);
    if (depthOn)
      gfx::enable(gfx::Capability::DepthTest);
    else
      gfx::disable(gfx::Capability::DepthTest);
    snowflakeRingScene(2500, 10000);
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview), entry, "ring");
    EXPECT_FALSE(drawn::flag(gfx::Capability::Blend));
    // The ring leaves the depth test as it found it.
    EXPECT_EQ(drawn::flag(gfx::Capability::DepthTest), depthOn);

    gfx::enable(gfx::Capability::DepthTest);
    snowflakeGridScene(3000, 11000);
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview), entry, "grid");
    EXPECT_FALSE(drawn::flag(gfx::Capability::Blend));
    EXPECT_FALSE(drawn::flag(gfx::Capability::DepthTest));
  }
}

TEST_F(SnowSceneEndState, SnowflakeRingFollowsDemoTimeNotItsOwnTime) {
  // The swaying camera reads demoTime: the same t at two demo times gives two
  // cameras, and the same demo time with two t gives one.
  demoTime = 40000;
  snowflakeRingScene(1000, 10000);
  const Vector3 first = currentCamera().back;
  snowflakeRingScene(9000, 10000);
  EXPECT_FLOAT_EQ(currentCamera().back.y, first.y);
  demoTime = 41000;
  snowflakeRingScene(1000, 10000);
  EXPECT_GT(std::fabs(currentCamera().back.y - first.y), 1e-3);
}

TEST_F(SnowSceneEndState, SnowflakeRingAnimatesByDemoTimeDividedBy80) {
  // The last flake drawn (n = 0) shows frame pingPongFrame(demoTime div 80, 16),
  // whatever the scene's own time.
  struct Case {
    int64_t demoTime;
    int frame;
  };
  // 40960 and 12,800,000,000 (past 32 bits) are whole 16-frame cycles.
  for (const Case c :
       {Case{40960 + 9 * 80, 6}, Case{40960 + 3 * 80 + 79, 3}, Case{int64_t{12800000000} + 15 * 80, 0}}) {
    demoTime = c.demoTime;
    forgetBoundTexture();
    snowflakeRingScene(123, 10000);
    EXPECT_EQ(drawn::unitBound(drawn::activeUnit()), textureNameOf("SNEJ01.BMP", c.frame))
        << "demoTime " << c.demoTime;
  }
}

TEST_F(SnowSceneEndState, SpinningFlakesEndInPerspectiveWithTheSnowfallCamera) {
  const Matrix perspective = projectionOf([] { setPerspective(0, screenWidth(), screenHeight()); });
  for (auto scene : {furFlakesScene, glintFlakesScene}) {
    gfx::loadIdentity();
    setOrthoScreen();
    gfx::disable(gfx::Capability::DepthTest);
    scene(3000);
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Projection), perspective, "projection");
    // The snowfall's camera with its 0.03t turn, loaded after the pop.
    expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview), matrixAfter([] {
                       setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
                       pitchCamera(3);
                       gfx::rotate(0.03f * 3000, 1, 1, 1);
                     }),
                     "modelview");
    EXPECT_TRUE(drawn::flag(gfx::Capability::DepthTest));
    EXPECT_FALSE(drawn::flag(gfx::Capability::Blend));
  }
}

TEST_F(SnowSceneEndState, MissingTexturesBindNothing) {
  // An empty registry: every look-up fails and no scene binds or reads an entry.
  resetTextureRegistry();
  resolveAssetHandles();
  gfx::bindTexture(4321);
  for (auto scene : {furFlakesScene, firSheetsScene, causticSheetsScene}) scene(1000);
  snowflakeRingScene(1000, 10000);
  snowSheetsIntroScene(2000);
  EXPECT_EQ(textureBindCache().lastBound, -1);
  EXPECT_EQ(drawn::unitBound(drawn::activeUnit()), 4321u);
}

}  // namespace
