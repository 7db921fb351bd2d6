// The recording back end on no GL context: the calls GL would reject are
// counted, and what pushAllState saves comes back whole while the matrices,
// which it does not save, stay as they were set.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/gfx.h"
#include "render/gfx_recording.h"

namespace {

class RecordingBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(gfx::setup({gfx::Backend::Recording, 800, 600}, error)) << error;
    ASSERT_NE(gfx::recording(), nullptr);
  }
  void TearDown() override { gfx::shutdown(); }
};

TEST_F(RecordingBackend, CountsTheCallsGlWouldReject) {
  using gfx::MatrixStack;
  struct Case {
    const char *what;
    std::function<void()> calls;
    int misuses;
  };
  const std::vector<Case> cases = {
      {"a balanced primitive with attributes",
       [] {
         gfx::begin(gfx::Primitive::Triangles);
         gfx::colour(1, 2, 3);
         gfx::texCoord(1, 0.5f, 0.5f);
         gfx::vertex(0, 0);
         gfx::end();
       },
       0},
      {"a begin inside a begin", [] { gfx::begin(gfx::Primitive::Lines), gfx::begin(gfx::Primitive::Lines); },
       1},
      {"an end without a begin", [] { gfx::end(); }, 1},
      {"a switch and a bind between begin and end",
       [] {
         gfx::begin(gfx::Primitive::Quads);
         gfx::enable(gfx::Capability::Blend);
         gfx::bindTexture(3);
         gfx::end();
       },
       2},
      {"a pop of the last model-view entry", [] { gfx::popMatrix(); }, 1},
      {"31 pushes of a 32-deep stack",
       [] {
         for (int i = 0; i < 31; ++i) gfx::pushMatrix();
       },
       0},
      {"32 pushes of a 32-deep stack",
       [] {
         for (int i = 0; i < 32; ++i) gfx::pushMatrix();
       },
       1},
      {"10 pushes of unit 1's 10-deep texture stack, then a pop of unit 0's",
       [] {
         gfx::activeTexture(1);
         gfx::matrixMode(MatrixStack::Texture);
         for (int i = 0; i < 10; ++i) gfx::pushMatrix();
         gfx::activeTexture(0);
         gfx::popMatrix();
       },
       2},
      {"a popAllState without a push", [] { gfx::popAllState(); }, 1},
  };
  for (const Case &c : cases) {
    std::string error;
    ASSERT_TRUE(gfx::setup({gfx::Backend::Recording, 800, 600}, error));
    c.calls();
    EXPECT_EQ(gfx::recording()->misuses, c.misuses) << c.what;
  }
}

TEST_F(RecordingBackend, AllStateComesBackWholeButTheMatricesStay) {
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::SrcAlpha, gfx::BlendFactor::One);
  gfx::activeTexture(1);
  gfx::enable(gfx::Capability::Texture2D);
  gfx::textureEnv(gfx::TextureEnv::Add);
  gfx::bindTexture(7);
  gfx::useProgram(5);
  gfx::colour(255, 0, 0);
  gfx::pushAllState();
  EXPECT_EQ(gfx::recordedState()->program, 0u);
  gfx::disable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::textureEnv(gfx::TextureEnv::Modulate);
  gfx::bindTexture(9);
  gfx::activeTexture(0);
  gfx::colour(0, 255, 0);
  gfx::translate(1, 2, 3);
  gfx::popAllState();
  const gfx::RecordedState &s = *gfx::recordedState();
  EXPECT_TRUE(s.blend);
  EXPECT_EQ(s.blendSource, gfx::BlendFactor::SrcAlpha);
  EXPECT_EQ(s.activeUnit, 1);
  EXPECT_TRUE(s.texture2D[1]);
  EXPECT_EQ(s.env[1], gfx::TextureEnv::Add);
  EXPECT_EQ(s.bound[1], 7u);
  EXPECT_EQ(s.program, 5u);
  EXPECT_EQ(s.colour[1], 0.0f);
  EXPECT_EQ(s.stacks[0].back().m[12], 1.0f);
  EXPECT_EQ(gfx::recording()->misuses, 0);
}

TEST_F(RecordingBackend, WritesEveryCallWithItsArgumentsInOrder) {
  gfx::bindTexture(2003);
  gfx::begin(gfx::Primitive::Quads);
  gfx::vertex(0.25f, -1);
  gfx::end();
  gfx::viewport({1, 2, 30, 40});
  const std::vector<std::string> expected = {"bindTexture(2003)", "begin(2)", "vertex(0.25, -1)", "end()",
                                             "viewport(1 2 30 40)"};
  EXPECT_EQ(gfx::recording()->calls, expected);
  EXPECT_EQ(gfx::currentViewport().width, 30);
}

}  // namespace
