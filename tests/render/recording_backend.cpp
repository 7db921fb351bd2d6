// The recording back end on no GL context: the calls GL would reject are
// counted, what pushAllState saves comes back whole while the matrices,
// which it does not save, stay as they were set, and each primitive is kept
// with the attributes current at each vertex and the state at its begin.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/gfx.h"
#include "render/gfx_recording.h"

namespace {

// Drives the gfx calls and then reads back what the recording back end kept. SetUp starts the back
// end and ends the test there if that fails, so the test bodies use gfx::recording() without a
// null check; TearDown shuts it down. The checks use two views: recordedState() for the state now
// in force, and recording() for the misuse count, the call texts and the primitives gathered so
// far.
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
         // The enable and the bind count once each, while the begin and end around them are valid:
         // 2.
         gfx::begin(gfx::Primitive::Quads);
         gfx::enable(gfx::Capability::Blend);
         gfx::bindTexture(3);
         gfx::end();
       },
       2},
      {"a pop of the last model-view entry", [] { gfx::popMatrix(); }, 1},
      {"31 pushes of a 32-deep stack",
       [] {
         // The stack starts with one entry, so 31 pushes fill its 32 places; in the next case the
         // last push is the one refused.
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
         // Each unit has its own texture stack, and the active unit picks it. Unit 1's starts with
         // one entry, so nine pushes fill it and the tenth counts; unit 0's still has only its
         // first entry, so the pop counts too.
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
    // A second setup without a shutdown must start a new record and new stacks, or one case's
    // misuses and pushes would add to the next.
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
  // The push itself leaves no program in use; program 5 comes back with the pop.
  EXPECT_EQ(gfx::recordedState()->program, 0u);
  gfx::disable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::textureEnv(gfx::TextureEnv::Modulate);
  gfx::bindTexture(9);
  // The pop happens with unit 0 active, so the unit 1 checked below can come only from the saved
  // state.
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
  // Elements 12 to 14 of the column-major matrix hold the translation, so x = 1 shows that the
  // translate made after the push outlived the pop.
  EXPECT_EQ(s.stacks[0].back().m[12], 1.0f);
  EXPECT_EQ(gfx::recording()->misuses, 0);
}

TEST_F(RecordingBackend, WritesEveryCallWithItsArgumentsInOrder) {
  gfx::bindTexture(2003);
  gfx::begin(gfx::Primitive::Quads);
  gfx::vertex(0.25f, -1);
  gfx::end();
  gfx::viewport({1, 2, 30, 40});
  // Primitive kinds are written as numbers (Quads is 2), and a rectangle as one argument with
  // spaces between its fields.
  const std::vector<std::string> expected = {"bindTexture(2003)", "begin(2)", "vertex(0.25, -1)", "end()",
                                             "viewport(1 2 30 40)"};
  EXPECT_EQ(gfx::recording()->calls, expected);
  EXPECT_EQ(gfx::currentViewport().width, 30);
}

TEST_F(RecordingBackend, KeepsEachPrimitiveWithItsAttributesAndTheStateAtItsBegin) {
  gfx::translate(1, 2, 3);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::DstColour, gfx::BlendFactor::SrcColour);
  gfx::bindTexture(2005);
  gfx::texCoord(0.5f, 0.25f);
  gfx::vertex(9, 9);  // outside begin and end: nothing drawn
  gfx::begin(gfx::Primitive::Triangles);
  gfx::colour(255, 0, 0);
  gfx::vertex(1, 2);
  gfx::texCoord(1, 0.75f, 1);
  gfx::normal(0, 1, 0);
  gfx::vertex(4, 5, 6);
  gfx::begin(gfx::Primitive::Lines);  // rejected: draws into the primitive begun
  gfx::vertex(7, 8, 9);
  gfx::end();
  // What changes after a begin is not what the primitive was drawn with.
  gfx::disable(gfx::Capability::Blend);
  gfx::loadIdentity();
  gfx::begin(gfx::Primitive::Quads);
  gfx::end();

  const std::vector<gfx::RecordedPrimitive> &p = gfx::recording()->primitives;
  // The refused begin opens no primitive, while the Quads begin and end with no vertex between
  // them still leave an empty one.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, gfx::Primitive::Triangles);
  EXPECT_EQ(gfx::recording()->calls[p[0].call], "begin(1)");
  EXPECT_TRUE(p[0].state.blend);
  EXPECT_EQ(p[0].state.blendSource, gfx::BlendFactor::DstColour);
  EXPECT_EQ(p[0].state.bound[0], 2005u);
  EXPECT_EQ(p[0].modelview.m[13], 2.0f);
  ASSERT_EQ(p[0].vertices.size(), 3u);
  const gfx::RecordedVertex &a = p[0].vertices[0], &b = p[0].vertices[1];
  EXPECT_EQ(a.position[2], 0.0f);
  EXPECT_EQ(a.colour[0], 1.0f);
  EXPECT_EQ(a.colour[1], 0.0f);
  EXPECT_EQ(a.texCoord[0][1], 0.25f);  // set before the begin, still current
  EXPECT_EQ(a.texCoord[1][0], 0.0f);
  // The first vertex comes before the normal call and so has the starting normal (0, 0, 1).
  EXPECT_EQ(a.normal[2], 1.0f);
  EXPECT_EQ(b.position[2], 6.0f);
  EXPECT_EQ(b.texCoord[1][0], 0.75f);
  EXPECT_EQ(b.texCoord[0][0], 0.5f);
  EXPECT_EQ(b.normal[1], 1.0f);
  EXPECT_EQ(p[1].kind, gfx::Primitive::Quads);
  EXPECT_FALSE(p[1].state.blend);
  EXPECT_EQ(p[1].modelview.m[13], 0.0f);
  EXPECT_TRUE(p[1].vertices.empty());
  // Only the nested begin counts: the vertex outside a primitive draws nothing but is no misuse.
  EXPECT_EQ(gfx::recording()->misuses, 1);

  // A record emptied between begin and end takes the rest of the primitive
  // nowhere.
  gfx::begin(gfx::Primitive::Lines);
  *gfx::recording() = {};
  // The open primitive went with the old record, so neither this vertex nor the end may bring it
  // back.
  gfx::vertex(1, 1);
  gfx::end();
  EXPECT_TRUE(gfx::recording()->primitives.empty());
}

}  // namespace
