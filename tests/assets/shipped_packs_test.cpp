// The shipped packs, loaded once through loadAssets on the offscreen
// context: their directories, the registry and mesh table they leave, and
// the texture binding modes on their entries.
#include <gtest/gtest.h>

#include "assets/mesh_pack.h"
#include "assets/resource_stream.h"
#include "assets/texture_pack.h"
#include "demo/load_assets.h"
#include "demo/loading_screen.h"
#include "platform/clock.h"
#include "platform/gl.h"
#include "render/texture_binding.h"
#include "tests/support/gl_context.h"

namespace {

int loadingPictures = 0;
// Counts the call and still draws the real picture, so loading runs with a working callback.
void countLoadingPicture() {
  ++loadingPictures;
  showLoadingFrame();
}

// googletest runs SetUp once before the first test, so the tests share one load. They begin by
// asserting `loaded`, since a failure in here does not by itself keep them from reading
// half-filled tables.
class ShippedPacks : public ::testing::Environment {
 public:
  void SetUp() override {
    // The context has to exist before loadAssets, which uploads textures.
    requireGlContext();
    std::string error;
    loaded = loadAssets(error, countLoadingPicture);
    EXPECT_TRUE(loaded) << error;
  }
  static bool loaded;
};
bool ShippedPacks::loaded = false;

// Registered during static initialisation, before the tests are run. googletest takes ownership of
// the object, so it must not be deleted here.
const auto *environment = ::testing::AddGlobalTestEnvironment(new ShippedPacks);

// A fresh frame's binding state, with unit 0 active.
void newFrame(int64_t ms) {
  // Both calls are needed: the reset ends the blend and second-unit modes but keeps the last bound
  // index, and a bind of that same index would then do nothing.
  resetTextureState();
  forgetBoundTexture();
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glDisable(GL_BLEND);
  // Animated entries choose their frame from this time, so a test fixes the frame by the value it
  // passes.
  demoTime = ms;
}

}  // namespace

TEST(ShippedPacks, TextureDirectoryAndRegistry) {
  ASSERT_TRUE(ShippedPacks::loaded);
  EXPECT_EQ(texturePackEntryCount(), 125);
  EXPECT_STREQ(textureRegistry().entries[0].name, "LOADING1.BMP");
  EXPECT_STREQ(textureRegistry().entries[124].name, "TEXTL2.BMP");
  // GL names are 2000 plus the registry index, which the binding tests below rely on: index 57 is
  // bound as 2057.
  EXPECT_EQ(textureRegistry().entries[0].glName, 2000u);
  EXPECT_EQ(textureRegistry().entries[124].glName, 2124u);
  // Lookups are exact in case, hence -1 for "caust00.bmp". "BUK.JPG" at 129 lies beyond the pack's
  // own entries 0 to 124.
  struct Found {
    const char *name;
    int index;
  } found[] = {{"CAUST00.BMP", 12}, {"CAUST31.BMP", 43}, {"SNOW01.BMP", 44},  {"SNEJ01.BMP", 3},
               {"EL0000.VKL", 82},  {"EL0117.VKL", 121}, {"caust00.bmp", -1}, {"METALL.BMP", 55},
               {"SHAR.BMP", 56},    {"EDGES.BMP", 66},   {"SHIP2.BMP", 68},   {"BUK.JPG", 129}};
  for (const Found &f : found) EXPECT_EQ(findTexture(f.name), f.index) << f.name;
  struct Size {
    const char *name;
    int width, height;
  } sizes[] = {
      {"POLOSKA.BMP", 1024, 32}, {"TEXTL1.BMP", 512, 128}, {"EL0000.VKL", 512, 512}, {"CAUST00.BMP", 64, 64}};
  for (const Size &s : sizes) {
    EXPECT_EQ(textureWidth(findTexture(s.name)), s.width) << s.name;
    EXPECT_EQ(textureHeight(findTexture(s.name)), s.height) << s.name;
  }
  // By the table above, 56 is "SHAR.BMP" with constant alpha, 66 is "EDGES.BMP" with the inverse
  // luminance kind, and 68 is "SHIP2.BMP", where alpha 0 marks a colour key.
  EXPECT_EQ(textureRegistry().entries[56].alpha, 128);
  EXPECT_EQ(textureRegistry().entries[66].kind, -266);
  EXPECT_EQ(textureRegistry().entries[68].alpha, 0);
  EXPECT_EQ(texturePackEntry(55).frameCount, 32);
  EXPECT_EQ(texturePackEntry(55).frameCombine, 1);
  // The last of 32 frames resolves to registry index 43, which is "CAUST31.BMP".
  EXPECT_EQ(texturePackEntry(70).frameIndices[31], 43);
  EXPECT_EQ(loadingPictures, 1);
}

TEST(ShippedPacks, DirectoryEndsAtItsDescribedOffset) {
  // Names, flags and frame lists in the described layout end at byte 6,900.
  ASSERT_TRUE(openResource(kTexturePackResource));
  const int count = readU16();
  for (int i = 0; i < count; ++i) {
    char name[100];
    readU16();
    readString(name, 99, "name");
    readU16(), readU32(), readU16(), readU32();
    // The two fields and the names that follow are stored just for entries with a frame count
    // above 0. Reading them for a still entry would shift the fields after them.
    int frames = readU16();
    if (frames) {
      readU16(), readU16();
      for (int j = 0; j < frames; ++j) readString(name, 19, "frame");
    }
    for (int f = 0; f < 9; ++f) readU16();
    readU32();
  }
  EXPECT_EQ(resourceCursor(), 6900u);
}

TEST(ShippedPacks, MeshTableAndMaterials) {
  ASSERT_TRUE(ShippedPacks::loaded);
  EXPECT_EQ(meshTable.meshCount, 27);
  // The directory fills indices 0 to 124, so five more names, 125 to 129, are registered by the
  // end of loading.
  EXPECT_EQ(textureRegistry().lastIndex, 129);
  EXPECT_STREQ(textureRegistry().entries[125].name, "TEXTURE2.BMP");
  EXPECT_EQ(textureWidth(129), 0) << "BUK.JPG has no image";
  EXPECT_EQ(findMesh("PROBA"), 0);
  EXPECT_EQ(findMesh("SNOWSHIP"), 5);
  EXPECT_EQ(findMesh("PH00"), 6);
  EXPECT_EQ(findMesh("KYV"), 9);
  EXPECT_EQ(findMesh("snowship"), -1);
  EXPECT_EQ(findMesh(""), -1);
  const Mesh &ship = meshTable.meshes[5];
  EXPECT_EQ(ship.materialTextures[1], findTexture("SHIP.BMP"));
  EXPECT_EQ(ship.materialTextures[2], findTexture("SHIP2.BMP"));
  EXPECT_EQ(ship.materialTextures[3], 0);
  EXPECT_EQ(meshTable.meshes[0].cullFlag, 1);
  EXPECT_EQ(meshTable.meshes[2].colour[2], 150);
  // The three poses share one topology for morphing.
  for (int k = 7; k <= 8; ++k) {
    ASSERT_EQ(meshTable.meshes[k].vertexCount, meshTable.meshes[6].vertexCount);
    ASSERT_EQ(meshTable.meshes[k].faceCount, meshTable.meshes[6].faceCount);
  }
  // Every mesh is centred after loading.
  for (int i = 0; i < meshTable.meshCount; ++i)
    for (int axis = 0; axis < 3; ++axis) {
      // Each axis has its two ends side by side, so a sum of zero means the box is symmetric about
      // the origin: ends of -3 and 3, for example.
      const float *b = meshTable.meshes[i].bounds;
      EXPECT_NEAR(b[axis * 2] + b[axis * 2 + 1], 0.0f, 1e-4f)
          << meshTable.meshes[i].meshName << " axis " << axis;
    }
}

// Relies on running before the TextureBinding tests, which change the blend function. googletest
// keeps the order of definition unless asked to shuffle.
TEST(ShippedPacks, RestingGlStateAfterLoading) {
  ASSERT_TRUE(ShippedPacks::loaded);
  // The state as loadAssets left it, before any other test binds.
  EXPECT_FALSE(glFlag(GL_BLEND));
  EXPECT_TRUE(glFlag(GL_DEPTH_TEST));
  EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_COLOR);
  EXPECT_EQ(glInteger(GL_BLEND_DST), GL_DST_COLOR);
  EXPECT_EQ(glInteger(GL_SHADE_MODEL), GL_SMOOTH);
}

TEST(TextureBinding, RepeatedBindsAreFreeUntilTheFrameForgets) {
  ASSERT_TRUE(ShippedPacks::loaded);
  newFrame(0);
  const int star = findTexture("STAR.BMP");
  bindTexture(star);
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 2057);
  // Unbind behind its back: a second bind of the same index makes no GL call.
  glBindTexture(GL_TEXTURE_2D, 0);
  bindTexture(star);
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 0);
  // The next frame's first bind does its work again.
  forgetBoundTexture();
  bindTexture(star);
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 2057);
}

TEST(TextureBinding, ConstantAlphaAndColourKeyBlend) {
  ASSERT_TRUE(ShippedPacks::loaded);
  newFrame(0);
  bindTexture(findTexture("SHAR.BMP"));
  EXPECT_TRUE(glFlag(GL_BLEND));
  EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  // "STAR.BMP" is opaque, so blending must go off again. The colour-keyed "SHIP2.BMP" then turns
  // it on and "SHIP.BMP" off, which covers both directions for both alpha modes.
  bindTexture(findTexture("STAR.BMP"));
  EXPECT_FALSE(glFlag(GL_BLEND));
  bindTexture(findTexture("SHIP2.BMP"));
  EXPECT_TRUE(glFlag(GL_BLEND));
  bindTexture(findTexture("SHIP.BMP"));
  EXPECT_FALSE(glFlag(GL_BLEND));
}

TEST(TextureBinding, AnimatedEntryAddsItsFrameOnUnitOne) {
  ASSERT_TRUE(ShippedPacks::loaded);
  newFrame(1000);
  bindTexture(findTexture("METALL.BMP"));
  // 1000 div 40 = 25: "CAUST25.BMP" on unit 1, which stays active.
  EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
  EXPECT_TRUE(textureBindCache().secondUnitOn);
  // GL answers binding and enable queries for the active unit, so this line and the next one
  // describe unit 1.
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<int>(2000 + findTexture("CAUST25.BMP")));
  EXPECT_TRUE(glFlag(GL_TEXTURE_2D));
  EXPECT_EQ(textureEnvMode(GL_TEXTURE1_ARB), GL_ADD);
  EXPECT_EQ(boundTexture(GL_TEXTURE0_ARB), 2055);
  EXPECT_EQ(textureEnvMode(GL_TEXTURE0_ARB), GL_MODULATE);
  // Makes unit 1 active again whatever the queries above left, so that the next bind starts from
  // the state an animated bind leaves behind.
  glActiveTextureARB(GL_TEXTURE1_ARB);

  // A plain entry next: unit 1 off, bound on unit 0.
  bindTexture(findTexture("STAR.BMP"));
  EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
  EXPECT_FALSE(textureBindCache().secondUnitOn);
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 2057);
  EXPECT_FALSE(textureEnabled(GL_TEXTURE1_ARB));
  EXPECT_TRUE(textureEnabled(GL_TEXTURE0_ARB));

  // The frame wraps every 1,280 ms; "RIBA.BMP" animates the same way.
  newFrame(1280 + 39);
  bindTexture(findTexture("RIBA.BMP"));
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 2012);
  newFrame(0);
}

TEST(TextureBinding, AFramePeriodOfZeroHoldsFrameZero) {
  ASSERT_TRUE(ShippedPacks::loaded);
  // A reference into the live table, so the period must be put back for later tests. The checks in
  // between are EXPECTs, which do not leave the test early.
  TexturePackEntry &metal = texturePackEntry(findTexture("METALL.BMP"));
  const int period = metal.framePeriod;
  metal.framePeriod = 0;
  // At the usual period of 40 this time would give 125 mod 32 = frame 29, so frame 0 can come from
  // the zero period alone, which must also not be used as a divisor.
  newFrame(5000);
  bindTexture(findTexture("METALL.BMP"));
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 2012);
  metal.framePeriod = period;
  newFrame(0);
}

TEST(TextureBinding, ResetEndsTheModesButKeepsTheCache) {
  ASSERT_TRUE(ShippedPacks::loaded);
  newFrame(1000);
  const int shar = findTexture("SHAR.BMP");
  bindTexture(shar);
  ASSERT_TRUE(glFlag(GL_BLEND));
  resetTextureState();
  EXPECT_FALSE(glFlag(GL_BLEND));
  EXPECT_EQ(textureBindCache().lastBound, shar);
  // The cache still names this index, so the bind returns without restoring the blend. Code that
  // needs the mode back after a reset has to call forgetBoundTexture first.
  bindTexture(shar);
  EXPECT_FALSE(glFlag(GL_BLEND)) << "the same index is not bound again";

  bindTexture(findTexture("METALL.BMP"));
  resetTextureState();
  EXPECT_FALSE(textureBindCache().secondUnitOn);
  EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
  EXPECT_FALSE(textureEnabled(GL_TEXTURE1_ARB));
  EXPECT_TRUE(textureEnabled(GL_TEXTURE0_ARB));
}

TEST(TextureBinding, AMissingNameBindsNothingAndEndsTheModes) {
  ASSERT_TRUE(ShippedPacks::loaded);
  newFrame(1000);
  bindTexture(findTexture("METALL.BMP"));
  bindTexture(findTexture("SHAR.BMP"));
  // findTexture gives -1 for an unknown name, and binding -1 must clear the state left by the
  // entries before it.
  bindTexture(findTexture("NO SUCH.BMP"));
  EXPECT_EQ(textureBindCache().lastBound, -1);
  EXPECT_FALSE(glFlag(GL_BLEND));
  EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
  EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_FALSE(textureEnabled(GL_TEXTURE1_ARB));
  // From an animated entry straight to -1: unit 1 goes off too.
  newFrame(1000);
  bindTexture(findTexture("METALL.BMP"));
  bindTexture(-1);
  EXPECT_FALSE(textureBindCache().secondUnitOn);
  EXPECT_FALSE(textureEnabled(GL_TEXTURE1_ARB));
  EXPECT_EQ(boundTexture(GL_TEXTURE0_ARB), 0);
}

TEST(LoadingPicture, PlacesBothPicturesOverTheTop512Rows) {
  ASSERT_TRUE(ShippedPacks::loaded);
  newFrame(0);
  glViewport(0, 0, 800, 600);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The push and pop keep matrix changes made by the drawing from reaching later tests.
  glPushMatrix();
  loadingScreen(1);
  glPopMatrix();
  glFinish();
  auto texels = [](uint32_t glName) {
    std::vector<uint8_t> rgba(512 * 512 * 4);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, glName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  };
  const std::vector<uint8_t> left = texels(2000), right = texels(2001);
  // The lambda bound textures directly through GL, so the cached index no longer tells what is
  // bound.
  forgetBoundTexture();
  // Screen row y (from the bottom) shows texture row y - 88; screen column x
  // shows column x of "LOADING1.BMP", or column x - 512 of "LOADING2.BMP".
  struct Probe {
    int x, y;
  } probes[] = {{3, 590}, {100, 300}, {511, 100}, {512, 400}, {700, 200}, {799, 511}};
  for (const Probe &p : probes) {
    const std::vector<uint8_t> &texture = p.x < 512 ? left : right;
    // The 600 - 512 = 88 lowest screen rows lie under the pictures. Probe (700, 200) reads texture
    // column 188 and row 112, so its texel starts at byte (112 * 512 + 188) * 4 = 230,128. Columns
    // 511 and 512 test both sides of the seam.
    const uint8_t *texel = &texture[((p.y - 88) * 512 + (p.x < 512 ? p.x : p.x - 512)) * 4];
    const auto pixel = readPixel(p.x, p.y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], texel[c], 2) << p.x << "," << p.y;
  }
  // Row 40 is below row 88, so it must still show the black of the clear.
  for (int x : {0, 400, 799})
    EXPECT_EQ(readPixel(x, 40)[0] | readPixel(x, 40)[1] | readPixel(x, 40)[2], 0) << x;
}
