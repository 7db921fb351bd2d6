// The two greeting scenes on fixture packs: the row order and caustic frames
// that the orbit writes into the logo meshes, its skip when the run is
// missing, and the greetings screen's phases and animation frames as they
// reach the screen.
#include <gtest/gtest.h>

#include <cstdio>

#include "assets/asset_handles.h"
#include "assets/texture_registry.h"
#include "demo/scenes/greetings.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "render/screen.h"
#include "render/texture_binding.h"
#include "tests/meshes/fixture_assets.h"
#include "tests/support/gl_context.h"

namespace {

std::string numbered(const char *pattern, int k) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, k);
  return name;
}

std::vector<FixtureTexture> causticFrames(std::array<unsigned char, 4> rgba) {
  std::vector<FixtureTexture> frames;
  for (int k = 0; k < 32; ++k) frames.push_back({numbered("CAUST%02d.BMP", k), rgba});
  return frames;
}

// `fillers` meshes, then "KYV" and `after` more: one triangle and one
// material each.
void setGreetingMeshes(int fillers, int after) {
  std::vector<FixtureMesh> meshes;
  for (int i = 0; i < fillers + 1 + after; ++i)
    meshes.push_back({i == fillers ? "KYV" : numbered("LOGO%02d", i),
                      {{0, 0}, {0.1f, 0}, {0, 0.1f}},
                      {{"LOADING1.BMP", 0}}});
  setFixtureMeshes(meshes);
}

class OrbitingMeshes : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    std::vector<FixtureTexture> textures{{"LOADING1.BMP", {255, 255, 255, 255}}};
    for (const FixtureTexture &f : causticFrames({40, 60, 90, 255})) textures.push_back(f);
    setFixtureTextures(textures);
    firstCaustic = findTexture("CAUST00.BMP");
    resetDrawingState();
  }
  int firstCaustic = -1;
};

TEST_F(OrbitingMeshes, RowStartsAfterTheNamedMeshWithNeighboursOneFrameApart) {
  setGreetingMeshes(9, 17);
  // Row slot i shows this mesh entry when "KYV" is entry 9.
  const int rowMesh[18] = {18, 19, 20, 21, 22, 23, 24, 25, 26, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  const std::pair<int, int> firstFrameAt[] = {{0, 0}, {40, 1}, {600, 15}};
  for (auto [t, first] : firstFrameAt) {
    orbitingMeshesScene(t);
    for (int i = 0; i < 18; ++i) {
      const Mesh &m = meshTable.meshes[rowMesh[i]];
      for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(m.materialTextures[slot], firstCaustic + (first + i) % 32)
            << "t = " << t << ", row slot " << i << ", material slot " << slot;
    }
  }
  // Slot 17 at t = 600 has wrapped to frame 0.
  EXPECT_EQ(meshTable.meshes[17].materialTextures[1], firstCaustic);
  EXPECT_FALSE(glFlag(GL_CULL_FACE));
  EXPECT_TRUE(glFlag(GL_BLEND));
}

TEST_F(OrbitingMeshes, SkippedWithoutTheNamedMeshOrWithTooFewAfterIt) {
  struct Case {
    int fillers, after;
    const char *rename;  // a new name for mesh 9, or none
  };
  for (Case c : {Case{9, 16, nullptr}, Case{9, 17, "KYW"}}) {
    setGreetingMeshes(c.fillers, c.after);
    if (c.rename) std::snprintf(meshTable.meshes[9].meshName, kMeshNameLength, "%s", c.rename);
    resolveAssetHandles();  // the names the scene looks for are looked up again
    orbitingMeshesScene(600);
    for (int i = 0; i < meshTable.meshCount; ++i)
      EXPECT_EQ(meshTable.meshes[i].materialTextures[1], 0) << "mesh " << i;
    EXPECT_FALSE(glFlag(GL_CULL_FACE));
    EXPECT_FALSE(glFlag(GL_BLEND));
  }
}

// Everything of the backdrop black (it adds nothing), the emblem red, the
// animation frame k green k, the text images white.
class GreetingsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    fillRandomPointTables();
    std::vector<FixtureTexture> textures{{"LOADING1.BMP", {255, 255, 255, 255}}};
    for (const FixtureTexture &f : causticFrames({0, 0, 0, 255})) textures.push_back(f);
    for (const char *name : {"ELO4KA.BMP", "END.BMP"}) textures.push_back({name, {0, 0, 0, 255}});
    for (int k = 1; k <= 8; ++k) textures.push_back({numbered("SNOW%02d.BMP", k), {0, 0, 0, 255}});
    textures.push_back({"V.BMP", {255, 0, 0, 255}, 512, 512});
    for (int k = 0; k < 40; ++k)
      textures.push_back(
          {numbered("EL%04d.VKL", 3 * k), {0, static_cast<unsigned char>(k), 0, 255}, 512, 512});
    textures.push_back({"TEXTL1.BMP", {255, 255, 255, 255}, 512, 128});
    textures.push_back({"TEXTL2.BMP", {255, 255, 255, 255}, 512, 128});
    setFixtureTextures(textures);
  }
  // The window pixel (x, y from the top) of the scene at time t.
  std::array<unsigned char, 4> pixelAt(int t, int x, int y) {
    resetDrawingState();
    forgetBoundTexture();
    greetingsScene(t);
    return readPixel(x, screenHeight() - 1 - y);
  }
};

TEST(GreetingsRules, FramesPlayForwardsThenBackwards) {
  const std::pair<int, int> frameOfStep[] = {{0, 0},  {26, 26}, {39, 39}, {40, 39}, {41, 38},
                                             {79, 0}, {80, 0},  {81, 1},  {119, 39}};
  for (auto [step, frame] : frameOfStep) EXPECT_EQ(greetingsFrame(step), frame) << "step " << step;
}

TEST_F(GreetingsScreen, TextFadesInOverHalfASecondAfterTwoSeconds) {
  EXPECT_LT(greetingsTextGrey(2000), 0);
  EXPECT_NEAR(greetingsTextGrey(2001), 0.002, 1e-6);
  EXPECT_EQ(greetingsTextGrey(2500), 1);
  // Top left, inside the first text image and the top bar.
  EXPECT_EQ(pixelAt(2000, 10, 10)[0], 0);
  EXPECT_NEAR(pixelAt(2250, 10, 10)[0], 128, 2);
  EXPECT_EQ(pixelAt(2500, 10, 10)[0], 255);
  // Bottom right, the second image ends at the corner.
  EXPECT_EQ(pixelAt(2500, 799, 599)[0], 255);
}

TEST_F(GreetingsScreen, EmblemUntilFourSecondsThenTheMirroredAnimation) {
  EXPECT_TRUE(greetingsShowsEmblem(4000));
  EXPECT_FALSE(greetingsShowsEmblem(4001));
  auto emblem = pixelAt(4000, 400, 300);
  EXPECT_EQ(emblem[0], 255);
  EXPECT_EQ(emblem[1], 0);
  // The texture matrix that turned the emblem is identity again.
  auto textureMatrix = glMatrix(GL_TEXTURE_MATRIX);
  EXPECT_EQ(textureMatrix[0], 1);
  EXPECT_EQ(textureMatrix[1], 0);
  EXPECT_TRUE(glFlag(GL_DEPTH_TEST));
  auto animation = pixelAt(4001, 400, 300);
  EXPECT_EQ(animation[0], 0);
  EXPECT_GT(animation[1], 100);
  // t = 4160 is step 26 at full brightness: frame 26 (added twice) alone on
  // the left, the mirrored copy's frame 36 alone on the right.
  EXPECT_NEAR(pixelAt(4160, 100, 300)[1], 52, 2);
  EXPECT_NEAR(pixelAt(4160, 700, 300)[1], 72, 2);
  EXPECT_NEAR(pixelAt(4160, 400, 300)[1], 124, 3);
}

}  // namespace
