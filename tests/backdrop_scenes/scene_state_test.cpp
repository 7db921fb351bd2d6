// The drawing state the backdrop, particle, lattice and fir scenes leave for
// the next scene of the frame, and the binding of textures by name, on the
// offscreen context. The registry holds only the textures a test registers.
// They run on the recording back end too (backdrop_scene_tests_recording),
// which keeps the state without GL; what the scenes and their shared steps
// draw is read from that back end alone (draw_order_test.cpp).
#include <gtest/gtest.h>

#include "app/display.h"
#include "assets/texture_registry.h"
#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/particle_patches.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "platform/clock.h"
#include "render/camera.h"
#include "render/screen.h"
#include "render/texture_binding.h"
#include "tests/backdrop_scenes/frame_start.h"
#include "tests/support/expect_near.h"
#include "tests/support/gl_context.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The state a frame starts from: the resting state, the base modelview, an
// empty bind cache and the random tables.
void startFrame() {
  requireGlContext();
  startBackdropFrame();
  gfx::clearColour(0, 0, 0, 0);
  gfx::clear(true, true);
}

// Registers `names` and gives each a 4 x 4 texture of one grey level.
void registerSolidTextures(const std::vector<std::string> &names, const std::vector<int> &greys) {
  resetTextureRegistry();
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(registerTexture(names[i].c_str(), 255, kTextureKindPlain));
    const int index = findTexture(names[i].c_str());
    std::vector<unsigned char> pixels(4 * 4 * 3, static_cast<unsigned char>(greys[i]));
    gfx::TextureImage image;
    image.width = image.height = 4;
    image.pixels = pixels.data();
    image.filter = gfx::Filter::Nearest;
    gfx::uploadTexture(textureRegistry().entries[index].glName, image);
  }
  gfx::bindTexture(0);
  resolveAssetHandles();
}

std::vector<std::string> causticNames(int count) {
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "CAUST%02d.BMP", k);
    names.push_back(name);
  }
  return names;
}

// The vertical half-angle term of the projection: 1 / tan(fov / 2).
float projectionScale() { return drawn::matrix(gfx::MatrixStack::Projection)[5]; }
float perspectiveScale(double fov) { return static_cast<float>(1 / std::tan(fov * M_PI / 360)); }

// The snowfall's modelview: the camera's view with the field's 0.03t turn.
std::array<GLfloat, 16> snowfallModelview(int t) {
  float view[16];
  currentCamera().viewMatrix(view);
  gfx::pushMatrix();
  gfx::loadMatrix(view);
  gfx::rotate(0.03 * t, 1, 1, 1);
  auto m = drawn::matrix(gfx::MatrixStack::Modelview);
  gfx::popMatrix();
  return m;
}

std::array<GLfloat, 16> baseModelview() {
  gfx::pushMatrix();
  gfx::loadIdentity();
  gfx::translate(0.25f, -0.5f, 0);
  auto m = drawn::matrix(gfx::MatrixStack::Modelview);
  gfx::popMatrix();
  return m;
}

enum class Modelview { Restored, Snowfall, Other };

struct EndState {
  const char *scene;
  std::function<void()> draw;
  int snowfallTime;  // the t of the snowfall rotation when Modelview::Snowfall
  bool blend;
  bool depthTest;
  double fov;
  Modelview modelview;
};

}  // namespace

TEST(SceneEndState, WhatEachSceneLeavesForTheNext) {
  const std::vector<EndState> cases = {
      {"firGlintBackdrop", [] { firGlintBackdrop(3000); }, 0, false, true, 45, Modelview::Restored},
      {"corridorScene", [] { corridorScene(3000); }, 0, false, true, 45, Modelview::Restored},
      {"fogLayersScene keep", [] { fogLayersScene(3000, 1); }, 0, false, false, 45, Modelview::Restored},
      {"fogLayersScene", [] { fogLayersScene(3000, 0); }, 3000, false, false, 45, Modelview::Snowfall},
      {"sparkStreamScene", [] { sparkStreamScene(5000); }, 5000, false, true, 45, Modelview::Snowfall},
      {"sparkPatchesScene", [] { sparkPatchesScene(50000); }, 0, false, false, 45, Modelview::Other},
      {"starLatticeScene", [] { starLatticeScene(); }, 0, false, false, 135, Modelview::Restored},
      {"firTreeScene", [] { firTreeScene(4000); }, 0, false, false, 135, Modelview::Other},
      {"firBackdropScene", [] { firBackdropScene(4000); }, 0, true, false, 135, Modelview::Other},
  };
  resetTextureRegistry();
  demoTime = 5000;
  for (const EndState &c : cases) {
    SCOPED_TRACE(c.scene);
    startFrame();
    gfx::translate(0.25f, -0.5f, 0);
    const int depth = drawn::stackDepth(gfx::MatrixStack::Modelview);
    c.draw();
    EXPECT_EQ(drawn::errors(), 0);
    EXPECT_EQ(drawn::stackDepth(gfx::MatrixStack::Modelview), depth);
    EXPECT_EQ(drawn::matrixMode(), gfx::MatrixStack::Modelview);
    EXPECT_EQ(drawn::flag(gfx::Capability::Blend), c.blend);
    EXPECT_EQ(drawn::flag(gfx::Capability::DepthTest), c.depthTest);
    EXPECT_TRUE(drawn::depthWrite());
    EXPECT_TRUE(drawn::flag(gfx::Capability::Texture2D));
    EXPECT_NEAR(projectionScale(), perspectiveScale(c.fov), 1e-4);
    if (c.modelview == Modelview::Restored)
      expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview), baseModelview(), "modelview", 1e-4);
    if (c.modelview == Modelview::Snowfall) {
      EXPECT_FLOAT_EQ(currentCamera().position.z, 2);
      expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview), snowfallModelview(c.snowfallTime),
                       "modelview", 1e-4);
    }
  }
}

TEST(SceneEndState, FirTreeLeavesItsCameraScalesAndFlakeBlend) {
  resetTextureRegistry();
  demoTime = 56000;
  startFrame();
  firTreeScene(4000);
  EXPECT_EQ(drawn::blendSource(), GL_SRC_COLOR);
  EXPECT_EQ(drawn::blendDestination(), GL_ONE);
  // The camera sinks from y = -1 by 0.0001 per ms and looks up the y axis.
  EXPECT_FLOAT_EQ(currentCamera().position.y, -1.4f);
  EXPECT_NEAR(currentCamera().back.y, -1, 1e-6);
  // The view, scaled by 1.5 and then 1.2, turned 0.03t about y.
  float view[16];
  currentCamera().viewMatrix(view);
  gfx::pushMatrix();
  gfx::loadMatrix(view);
  gfx::scale(1.8f, 1.8f, 1.8f);
  gfx::rotate(120, 0, 1, 0);
  const auto expected = drawn::matrix(gfx::MatrixStack::Modelview);
  gfx::popMatrix();
  expectMatrixNear(drawn::matrix(gfx::MatrixStack::Modelview), expected, "modelview", 1e-4);
}

TEST(SceneEndState, FirCubeFieldLeavesAdditiveBlendAndTetherColour) {
  resetTextureRegistry();
  startFrame();
  firBackdropScene(4000);
  EXPECT_EQ(drawn::blendSource(), GL_ONE);
  EXPECT_EQ(drawn::blendDestination(), GL_ONE);
  const std::array<GLfloat, 4> colour = drawn::colour();
  EXPECT_NEAR(colour[0], 16 / 255.0f, 1e-6);
  EXPECT_NEAR(colour[2], 32 / 255.0f, 1e-6);
}

TEST(SceneEndState, WaveStrandEndsTexturedAtItsBrightestColour) {
  startFrame();
  gfx::disable(gfx::Capability::Texture2D);
  drawWaveStrand(1000, gfx::Primitive::Lines);
  EXPECT_TRUE(drawn::flag(gfx::Capability::Texture2D));
  const std::array<GLfloat, 4> colour = drawn::colour();
  EXPECT_NEAR(colour[0], 57 / 255.0f, 1e-6);  // 3 x 15 + 12
  EXPECT_NEAR(colour[2], 48 / 255.0f, 1e-6);
}

const TextureHandle kFirstCaustic{"CAUST00.BMP"};
const TextureHandle kSixthCaustic{"CAUST05.BMP"};
const TextureHandle kLowerCaseCaustic{"caust00.bmp"};  // names are compared exactly

TEST(BindNamedTexture, MissingNameOrSeriesPastTheRegistryBindsNothing) {
  startFrame();
  registerSolidTextures(causticNames(10), std::vector<int>(10, 100));
  bindNamedTexture(kFirstCaustic, 3);
  EXPECT_EQ(textureBindCache().lastBound, 3);
  EXPECT_EQ(drawn::unitBound(drawn::activeUnit()), 2003u);
  bindNamedTexture(kFirstCaustic, 10);  // one past the last entry
  bindNamedTexture(kSixthCaustic, 5);
  bindNamedTexture(kLowerCaseCaustic);
  bindNamedTexture(kFirstCaustic, -1);
  EXPECT_EQ(textureBindCache().lastBound, 3);
  EXPECT_EQ(drawn::unitBound(drawn::activeUnit()), 2003u);
  bindNamedTexture(kSixthCaustic, 4);  // the last entry itself
  EXPECT_EQ(textureBindCache().lastBound, 9);
}
