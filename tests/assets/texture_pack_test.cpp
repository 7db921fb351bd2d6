// The texture pack loader on hand-made packs, with uploads on the offscreen
// GL context: registration rules, alpha treatments, frame lists, repeated
// names and the one loading picture.
#include <gtest/gtest.h>

#include "assets/resource_stream.h"
#include "assets/texture_pack.h"
#include "demo/load_assets.h"
#include "platform/gl.h"
#include "render/texture_upload.h"
#include "tests/assets/pack_fixtures.h"
#include "tests/support/gl_context.h"

namespace {

// The texture image of GL object `glName`, level 0, as RGBA.
std::vector<uint8_t> textureImage(uint32_t glName, int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glBindTexture(GL_TEXTURE_2D, glName);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

int loadingPictures = 0;
int registeredAtLoadingPicture = -2;
bool secondPictureUploaded = false;
void watchLoadingPicture() {
  ++loadingPictures;
  registeredAtLoadingPicture = textureRegistry().lastIndex;
  secondPictureUploaded = glIsTexture(2001) == GL_TRUE;
}

bool loadPack(const std::vector<TextureEntry> &entries, std::string &error) {
  useResource(kTexturePackResource, writeTexturePack(entries));
  resetTextureRegistry();
  return loadTexturePack(watchLoadingPicture, &error);
}

}  // namespace

TEST(TexturePack, LoadsEveryBranchOfTheSmallPack) {
  requireGlContext();
  std::string error;
  ASSERT_TRUE(loadPack(smallTextureEntries(), error)) << error;
  ASSERT_EQ(textureRegistry().lastIndex, 4);
  EXPECT_EQ(texturePackEntryCount(), 5);

  // Plain, no frames: the field after the alpha flags is read as the mipmap flag.
  EXPECT_EQ(textureRegistry().entries[0].alpha, 255);
  EXPECT_EQ(texturePackEntry(0).frameCount, 0);
  EXPECT_EQ(textureWidth(0), 4);
  EXPECT_EQ(textureHeight(0), 2);
  // Frames: period, combine and names read, then the same fields as above.
  const TexturePackEntry &animated = texturePackEntry(1);
  EXPECT_EQ(animated.frameCount, 2);
  EXPECT_EQ(animated.framePeriod, 40);
  EXPECT_EQ(animated.frameCombine, 0);
  EXPECT_STREQ(animated.frameNames[1], "C.BMP");
  EXPECT_EQ(animated.mipmapFlag, 0);
  EXPECT_EQ(textureWidth(1), 2);
  // Constant alpha on a padded 5 x 3 bitmap.
  EXPECT_EQ(textureRegistry().entries[2].alpha, 128);
  EXPECT_EQ(texturePackEntry(2).alphaValue, 128);
  std::vector<uint8_t> c = textureImage(2002, 5, 3);
  EXPECT_EQ(c[3], 128);
  Picture p = patternPicture(5, 3, 100);
  EXPECT_EQ(c[4 * 4 + 0], p.rgb[(2 * 5 + 4) * 3 + 0]) << "texture row 0 is the bitmap's bottom row";
  // Colour key (10, 10, 10): only the picture's top-left pixel, the last texture row.
  EXPECT_EQ(textureRegistry().entries[3].alpha, 0);
  std::vector<uint8_t> d = textureImage(2003, 4, 4);
  EXPECT_EQ(d[(3 * 4 + 0) * 4 + 3], 0);
  EXPECT_EQ(d[(3 * 4 + 1) * 4 + 3], 255);
  // Compressed: uploaded blue-green-red swapped back to red first.
  EXPECT_EQ(textureWidth(4), 8);
  std::vector<uint8_t> e = textureImage(2004, 8, 8);
  EXPECT_NEAR(e[0], 230, 25);
  EXPECT_NEAR(e[2], 20, 25);
  EXPECT_NEAR(e[7 * 8 * 4 + 0], 20, 25);
  EXPECT_NEAR(e[7 * 8 * 4 + 2], 230, 25);
}

TEST(TexturePack, AlphaRulesInTheirOrder) {
  requireGlContext();
  struct Case {
    const char *what;
    uint16_t constantAlpha, alphaValue, colourKey, inverseLuminance, greyscale;
    int alpha, kind;
  } cases[] = {
      {"constant alpha 255 is opaque", 1, 255, 0, 0, 0, 255, 0},
      {"constant alpha 0 is colour-keyed", 1, 0, 0, 0, 0, 0, 0},
      {"the colour key wins over constant alpha", 1, 77, 1, 0, 0, 0, 0},
      {"alpha value ignored without its flag", 0, 77, 0, 0, 0, 255, 0},
      {"inverse luminance", 0, 0, 0, 1, 0, 255, -266},
      {"greyscale comes first", 1, 77, 0, 1, 1, 255, -1},
  };
  for (const Case &c : cases) {
    TextureEntry e = bitmapEntry("X.BMP", 4, 4, 0);
    e.constantAlphaFlag = c.constantAlpha;
    e.alphaValue = c.alphaValue;
    e.colourKeyFlag = c.colourKey;
    e.inverseLuminanceFlag = c.inverseLuminance;
    e.greyscaleFlag = c.greyscale;
    std::string error;
    ASSERT_TRUE(loadPack({e}, error)) << c.what << ": " << error;
    EXPECT_EQ(textureRegistry().entries[0].alpha, c.alpha) << c.what;
    EXPECT_EQ(textureRegistry().entries[0].kind, c.kind) << c.what;
  }
  // Constant alpha 0 reads with the key fields: the top-left pixel of the
  // pattern is (0, 0, 0), the key.
  TextureEntry e = bitmapEntry("X.BMP", 4, 4, 0);
  e.constantAlphaFlag = 1;
  std::string error;
  ASSERT_TRUE(loadPack({e}, error)) << error;
  EXPECT_EQ(textureImage(2000, 4, 4)[(3 * 4) * 4 + 3], 0);
}

TEST(TexturePack, ARepeatedNameIsRefused) {
  // Records are filled by directory index but read by registry index: after
  // a repeated name every later entry would take the next entry's flags.
  requireGlContext();
  TextureEntry animated = bitmapEntry("B.BMP", 2, 2, 0);
  animated.frameNames = {"A.BMP"};
  std::string error;
  EXPECT_FALSE(loadPack({bitmapEntry("A.BMP", 4, 2, 0), animated, bitmapEntry("A.BMP", 2, 4, 90),
                         bitmapEntry("C.BMP", 2, 2, 0)},
                        error));
  EXPECT_EQ(error, "texture pack (resource 778), directory entry 2: the name \"A.BMP\" repeats entry 0");
}

TEST(TexturePack, OddWidthsUploadUnskewed) {
  // Rows of 5 x 3 and 7 x 3 bytes are not multiples of 4: at GL's default
  // unpack alignment every row after the first would start too late.
  requireGlContext();
  for (int width : {5, 7, 1, 4}) {
    std::string error;
    ASSERT_TRUE(loadPack({bitmapEntry("ODD.BMP", width, 3, 11)}, error)) << error;
    const Picture p = patternPicture(width, 3, 11);
    const std::vector<uint8_t> got = textureImage(2000, width, 3);
    int wrong = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          wrong += got[(static_cast<size_t>(y) * width + x) * 4 + c] != p.rgb[((2 - y) * width + x) * 3 + c];
    EXPECT_EQ(wrong, 0) << width << " x 3";
    EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), 4) << "the upload leaves GL's alignment as it was";
  }
}

TEST(TexturePack, ShowsTheLoadingPictureOnceAfterTheFirstTwoUploads) {
  requireGlContext();
  loadingPictures = 0;
  std::string error;
  bool loaded = loadPack(smallTextureEntries(), error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loadingPictures, 1);
  EXPECT_EQ(registeredAtLoadingPicture, 1);
  EXPECT_TRUE(secondPictureUploaded);
}

TEST(TexturePack, AMissingPackIsReported) {
  requireGlContext();
  clearResourceOverrides();
  useResource(kMeshPackResource, {0, 0});
  // Resource 778 is embedded in this binary; a pack that ends early is not.
  useResource(kTexturePackResource, {1});
  resetTextureRegistry();
  std::string error;
  EXPECT_FALSE(loadTexturePack(nullptr, &error));
  EXPECT_EQ(error,
            "texture pack (resource 778), header: ends after 1 bytes, but 2 more are needed at byte 0");
}

TEST(LoadAssets, ADamagedPackFailsWithOneLineNamingIt) {
  requireGlContext();
  std::vector<uint8_t> cut = writeTexturePack(smallTextureEntries());
  cut.resize(cut.size() - 1);
  useResource(kTexturePackResource, cut);
  std::string error;
  EXPECT_FALSE(loadAssets(error));
  const std::string start =
      "texture pack (resource 778), entry 4 \"E.VKL\": ends after " + std::to_string(cut.size()) + " bytes";
  EXPECT_EQ(error.rfind(start, 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  clearResourceOverrides();
}
