// The GL state each scene leaves behind for the next scene of the frame and
// the start of the next frame: projection, modelview, blending, depth, texture
// matrix and units, colour, and which texture ended up bound where.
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
#include "tests/support/expect_near.h"
#include "tests/support/gl_context.h"

namespace {

using Matrix = std::array<GLfloat, 16>;

// The registry the scenes look their textures up in: the caustic, snow and
// snowflake series in pack order, then the single textures. Sparks are left
// out on purpose where a test needs a failing look-up.
void registerSceneTextures(bool withSparks) {
  resetTextureRegistry();
  char name[16];
  for (int k = 0; k < 32; ++k) {
    std::snprintf(name, sizeof name, "CAUST%02d.BMP", k);
    registerTexture(name, 255, kTextureKindPlain);
  }
  for (const char *series : {"SNEJ", "SNOW"}) {
    for (int k = 1; k <= 8; ++k) {
      std::snprintf(name, sizeof name, "%s%02d.BMP", series, k);
      registerTexture(name, 255, kTextureKindPlain);
    }
  }
  for (const char *single : {"SN03.BMP", "SN04.BMP", "END.BMP", "ELO4KA.BMP", "STAR.BMP", "FURTEX.BMP"})
    registerTexture(single, 255, kTextureKindPlain);
  if (withSparks) registerTexture("SPARKS.BMP", 255, kTextureKindPlain);
  resolveAssetHandles();
}

GLuint glNameOf(const char *name, int offset = 0) {
  return textureRegistry().entries[findTexture(name) + offset].glName;
}

Matrix matrixAfter(const std::function<void()> &set) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  set();
  Matrix m = glMatrix(GL_MODELVIEW_MATRIX);
  glPopMatrix();
  return m;
}

Matrix projectionOf(const std::function<void()> &set) {
  set();
  return glMatrix(GL_PROJECTION_MATRIX);
}

class SnowSceneEndState : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    registerSceneTextures(true);
    // A frame start in the resting state with the frame's base matrix pushed.
    setRestingGlState();
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    setPerspective(0, screenWidth(), screenHeight());
    glColor3ub(255, 255, 255);
    glDepthMask(GL_TRUE);
    forgetBoundTexture();
    demoTime = 100000;
    baseDepth = glInteger(GL_MODELVIEW_STACK_DEPTH);
  }
  void TearDown() override {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glMatrixMode(GL_MODELVIEW);
    while (glInteger(GL_MODELVIEW_STACK_DEPTH) > 1) glPopMatrix();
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
    EXPECT_EQ(glInteger(GL_MODELVIEW_STACK_DEPTH), baseDepth) << c.name;
    EXPECT_EQ(glInteger(GL_PROJECTION_STACK_DEPTH), 1) << c.name;
    EXPECT_EQ(glInteger(GL_TEXTURE_STACK_DEPTH), 1) << c.name;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
  }
}

TEST_F(SnowSceneEndState, SnowSheetsIntroLeavesFlatProjectionAndTurnedModelview) {
  // In a perspective beat, in a flat stretch, and before the beats start.
  for (int t : {1000, 3000, 400}) {
    glLoadIdentity();
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    snowSheetsIntroScene(t);
    expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX), projectionOf(setOrthoScreen), "projection");
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), matrixAfter([t] { glRotatef(0.03f * t, 0, 0, 1); }),
                     "modelview");
    expectMatrixNear(glMatrix(GL_TEXTURE_MATRIX), kIdentity, "texture matrix");
    EXPECT_FALSE(glFlag(GL_BLEND)) << t;
    EXPECT_FALSE(glFlag(GL_DEPTH_TEST)) << t;
    EXPECT_EQ(glInteger(GL_MATRIX_MODE), GL_MODELVIEW);
  }
}

TEST_F(SnowSceneEndState, SnowSheetsTurnTheCallersModelviewInPlace) {
  // The turn is multiplied onto whatever the caller had, not loaded.
  glLoadIdentity();
  glTranslatef(0.25f, 0, 0);
  snowSheetsScene(6000);
  expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), matrixAfter([] {
                     glTranslatef(0.25f, 0, 0);
                     glRotatef(180, 0, 0, 1);
                   }),
                   "modelview");
  EXPECT_FALSE(glFlag(GL_BLEND));
}

TEST_F(SnowSceneEndState, CausticSheetsShrinkTheCallersMatrixAndLeaveBlendingOn) {
  glLoadIdentity();
  causticSheetsScene(7000);
  const Matrix m = glMatrix(GL_MODELVIEW_MATRIX);
  EXPECT_NEAR(m[0], 0.93f, 1e-6);
  EXPECT_NEAR(m[5], 0.93f, 1e-6);
  EXPECT_NEAR(m[10], 0.93f, 1e-6);
  EXPECT_TRUE(glFlag(GL_BLEND));
  EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE);
  EXPECT_FALSE(glFlag(GL_DEPTH_TEST));
}

TEST_F(SnowSceneEndState, GlowSheetsKeepTheMatrixOnlyWhenTheLowByteIsSet) {
  // The camera matrix the scene loads for its flakes, with its rotation.
  const Matrix camera = matrixAfter([] {
    setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
    pitchCamera(3);
    glRotatef(0.03f * 4000, 1, 1, 1);
  });
  struct Case {
    int keepMatrix;
    bool kept;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{256, false}, Case{257, true}}) {
    glLoadIdentity();
    glTranslatef(0.5f, 0, 0);
    const Matrix entry = glMatrix(GL_MODELVIEW_MATRIX);
    glowSheetsScene(4000, c.keepMatrix);
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), c.kept ? entry : camera,
                     "keepMatrix " + std::to_string(c.keepMatrix));
    EXPECT_FALSE(glFlag(GL_BLEND));
    EXPECT_FALSE(glFlag(GL_DEPTH_TEST));
  }
}

TEST_F(SnowSceneEndState, EightLayerStacksRestoreDepthAndLeaveTheFlatProjection) {
  for (auto scene : {firSheetsScene, starSpinScene}) {
    glLoadIdentity();
    glTranslatef(0.75f, 0, 0);
    const Matrix entry = glMatrix(GL_MODELVIEW_MATRIX);
    glDepthMask(GL_TRUE);
    scene(4500);
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), entry, "modelview");
    expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX), projectionOf(setOrthoScreen), "projection");
    EXPECT_FALSE(glFlag(GL_BLEND));
    EXPECT_TRUE(glFlag(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
  }
}

TEST_F(SnowSceneEndState, TunnelsLeaveUnitZeroActiveWithTheTunnelProjectionAndCamera) {
  struct Case {
    const char *name;
    void (*scene)(int);
    GLint unitOneMode;
  };
  const Matrix wide = projectionOf([] { setPerspective(90, screenWidth(), screenHeight()); });
  for (const Case &c :
       {Case{"caustic", causticTunnelScene, GL_ADD}, Case{"snow", snowTunnelScene, GL_MODULATE}}) {
    glEnable(GL_BLEND);
    glColor3ub(10, 20, 30);
    c.scene(0);
    expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX), wide, c.name);
    // At t = 0 the camera is pitched by 3 + 6 degrees, with no yaw or roll.
    const float pitch = 9 * static_cast<float>(kDegToRad);
    EXPECT_NEAR(currentCamera().back.y, -std::sin(pitch), 1e-5) << c.name;
    EXPECT_NEAR(currentCamera().back.z, std::cos(pitch), 1e-5) << c.name;
    EXPECT_NEAR(currentCamera().right.x, 1, 1e-6) << c.name;
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), matrixAfter([] { currentCamera().loadViewMatrix(); }),
                     c.name);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB) << c.name;
    EXPECT_TRUE(textureEnabled(GL_TEXTURE0_ARB)) << c.name;
    EXPECT_EQ(textureEnvMode(GL_TEXTURE0_ARB), GL_MODULATE) << c.name;
    EXPECT_FALSE(textureEnabled(GL_TEXTURE1_ARB)) << c.name;
    EXPECT_EQ(textureEnvMode(GL_TEXTURE1_ARB), c.unitOneMode) << c.name;
    glActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_TRUE(glFlag(GL_DEPTH_TEST)) << c.name;
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE) << c.name;
    EXPECT_FALSE(glFlag(GL_BLEND)) << c.name;
    EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_COLOR) << c.name;
    EXPECT_EQ(glInteger(GL_BLEND_DST), GL_DST_COLOR) << c.name;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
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
  EXPECT_EQ(boundTexture(GL_TEXTURE0_ARB), static_cast<GLint>(glNameOf("CAUST00.BMP", 20)));
  EXPECT_EQ(boundTexture(GL_TEXTURE1_ARB), static_cast<GLint>(glNameOf("SNEJ08.BMP")));

  // The next frame: unit 0 active, as the caustic tunnel left it.
  glActiveTextureARB(GL_TEXTURE0_ARB);
  forgetBoundTexture();
  snowTunnelScene(1000);  // frame 25
  EXPECT_EQ(boundTexture(GL_TEXTURE0_ARB), static_cast<GLint>(glNameOf("SNEJ07.BMP")));
  EXPECT_EQ(boundTexture(GL_TEXTURE1_ARB), static_cast<GLint>(glNameOf("CAUST00.BMP", 25)));
  glActiveTextureARB(GL_TEXTURE0_ARB);
}

TEST_F(SnowSceneEndState, SnowflakeScenesRestoreTheModelviewAndTurnBlendingOff) {
  for (bool depthOn : {true, false}) {
    glLoadIdentity();
    glTranslatef(0, 0.5f, 0);
    const Matrix entry = glMatrix(GL_MODELVIEW_MATRIX);
    if (depthOn)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    snowflakeRingScene(2500, 10000);
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), entry, "ring");
    EXPECT_FALSE(glFlag(GL_BLEND));
    // The ring leaves the depth test as it found it.
    EXPECT_EQ(glFlag(GL_DEPTH_TEST), depthOn);

    glEnable(GL_DEPTH_TEST);
    snowflakeGridScene(3000, 11000);
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), entry, "grid");
    EXPECT_FALSE(glFlag(GL_BLEND));
    EXPECT_FALSE(glFlag(GL_DEPTH_TEST));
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
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(glNameOf("SNEJ01.BMP", c.frame)))
        << "demoTime " << c.demoTime;
  }
}

TEST_F(SnowSceneEndState, SpinningFlakesEndInPerspectiveWithTheSnowfallCamera) {
  const Matrix perspective = projectionOf([] { setPerspective(0, screenWidth(), screenHeight()); });
  for (auto scene : {furFlakesScene, glintFlakesScene}) {
    glLoadIdentity();
    setOrthoScreen();
    glDisable(GL_DEPTH_TEST);
    scene(3000);
    expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX), perspective, "projection");
    // The snowfall's camera with its 0.03t turn, loaded after the pop.
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), matrixAfter([] {
                       setCamera(0, 0, 2, 0, 0, 1, 0, 1, 0);
                       pitchCamera(3);
                       glRotatef(0.03f * 3000, 1, 1, 1);
                     }),
                     "modelview");
    EXPECT_TRUE(glFlag(GL_DEPTH_TEST));
    EXPECT_FALSE(glFlag(GL_BLEND));
  }
}

TEST_F(SnowSceneEndState, MissingTexturesBindNothing) {
  // An empty registry: every look-up fails and no scene binds or reads an entry.
  resetTextureRegistry();
  resolveAssetHandles();
  glBindTexture(GL_TEXTURE_2D, 4321);
  for (auto scene : {furFlakesScene, firSheetsScene, causticSheetsScene}) scene(1000);
  snowflakeRingScene(1000, 10000);
  snowSheetsIntroScene(2000);
  EXPECT_EQ(textureBindCache().lastBound, -1);
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 4321);
}

}  // namespace
