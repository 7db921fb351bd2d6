// The texture registry and the pixel readers (no GL needed).
#include <gtest/gtest.h>

#include <string>

#include "assets/resource_stream.h"
#include "assets/texture_registry.h"
#include "tests/assets/pack_fixtures.h"

TEST(TextureRegistry, FindsExactNamesAndRegistersEachNameOnce) {
  resetTextureRegistry();
  EXPECT_EQ(findTexture("A.BMP"), -1);
  ASSERT_TRUE(registerTexture("A.BMP", 255, kTextureKindPlain));
  ASSERT_TRUE(registerTexture("B.BMP", 128, kTextureKindInverseLuminance));
  // Registering a known name succeeds but changes nothing: entry 0 keeps alpha 255 and the plain
  // kind, and lastIndex stays at 1.
  ASSERT_TRUE(registerTexture("A.BMP", 0, kTextureKindGreyscale));
  EXPECT_EQ(textureRegistry().lastIndex, 1);
  EXPECT_EQ(findTexture("A.BMP"), 0);
  EXPECT_EQ(findTexture("a.bmp"), -1);
  EXPECT_EQ(findTexture("B.BMP"), 1);
  EXPECT_EQ(findTexture(""), -1);
  EXPECT_EQ(textureRegistry().entries[0].alpha, 255);
  EXPECT_EQ(textureRegistry().entries[0].kind, 0);
  EXPECT_EQ(textureRegistry().entries[1].kind, -266);
  EXPECT_EQ(textureRegistry().entries[1].glName, 2001u);
}

TEST(TextureRegistry, RefusesAFullTableAndOverlongNames) {
  resetTextureRegistry();
  // The longest accepted name has 99 characters. The refused one takes no slot, so the next name
  // still gets index 0.
  EXPECT_FALSE(registerTexture(std::string(100, 'N').c_str(), 255, kTextureKindPlain));
  EXPECT_TRUE(registerTexture(std::string(99, 'N').c_str(), 255, kTextureKindPlain));
  // Starts at 1 because the long name holds index 0; the loop fills the table up to its last
  // index, 499.
  for (int i = 1; i < kTextureCapacity; ++i)
    ASSERT_TRUE(registerTexture(("T" + std::to_string(i)).c_str(), 255, kTextureKindPlain));
  EXPECT_EQ(textureRegistry().lastIndex, 499);
  EXPECT_FALSE(registerTexture("ONE.MORE", 255, kTextureKindPlain));
  EXPECT_TRUE(registerTexture("T7", 255, kTextureKindPlain)) << "an existing name is no new entry";
  // Indices just outside both ends of the table give width 0 and must not read an entry.
  EXPECT_EQ(textureWidth(500), 0);
  EXPECT_EQ(textureWidth(-1), 0);
}

namespace {

// Puts one bitmap of `picture` at the stream's cursor.
void streamBitmap(const Picture &picture) {
  // Resource 900 is neither of the pack ids, so these readers can be tested on a bare image
  // without a directory around it.
  useResource(900, bitmapFile(picture));
  ASSERT_TRUE(openResource(900));
}

Picture onePixel(uint8_t r, uint8_t g, uint8_t b) { return Picture{1, 1, {r, g, b}}; }

}  // namespace

TEST(PixelReaders, BitmapRowsComeBottomUpInRedGreenBlueWithPaddingSkipped) {
  Picture p = patternPicture(5, 3, 7);  // 15 bytes a row: one byte of padding
  streamBitmap(p);
  readBitmapOpaque();
  // The cursor reaches the end only if the padding byte after the last row is consumed too. In a
  // pack, the next entry would otherwise start one byte early.
  EXPECT_EQ(resourceCursor(), resourceSize());
  ASSERT_EQ(pixelBuffer().width, 5);
  ASSERT_EQ(pixelBuffer().height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(pixelBuffer().bytes[(y * 5 + x) * 3 + c], p.rgb[((2 - y) * 5 + x) * 3 + c])
            << x << "," << y;
}

TEST(PixelReaders, ConstantAlphaAndColourKeyCompareExactBytes) {
  streamBitmap(patternPicture(2, 1, 9));
  // The reader widens pixels to four bytes, so the two alphas are bytes 3 and 7, and pixel 1
  // starts at byte 4 with red 9 + 1 = 10.
  readBitmapConstantAlpha(77);
  EXPECT_EQ(pixelBuffer().bytes[3], 77);
  EXPECT_EQ(pixelBuffer().bytes[7], 77);
  EXPECT_EQ(pixelBuffer().bytes[4], 10);  // red of pixel (1, 0)

  // The cases come in pairs: an exact match with the key gives alpha 0, and a blue value off by
  // one stays opaque, so no tolerance is allowed.
  struct Case {
    Picture pixel;
    uint8_t key[3];
    uint8_t alpha;
  } cases[] = {
      {onePixel(0, 0, 0), {0, 0, 0}, 0},
      {onePixel(0, 0, 1), {0, 0, 0}, 255},
      {onePixel(255, 0, 255), {255, 0, 255}, 0},
      {onePixel(255, 0, 254), {255, 0, 255}, 255},
  };
  for (const Case &c : cases) {
    streamBitmap(c.pixel);
    readBitmapColourKey(c.key[0], c.key[1], c.key[2]);
    EXPECT_EQ(pixelBuffer().bytes[3], c.alpha);
    EXPECT_EQ(pixelBuffer().bytes[0], c.pixel.rgb[0]);
  }
}

TEST(PixelReaders, InverseLuminanceTurnsEveryPixelBlackWithAlpha) {
  streamBitmap(onePixel(30, 60, 91));
  readBitmapOpaque();
  convertInverseLuminance();
  EXPECT_EQ(pixelBuffer().bytes[0], 0);
  EXPECT_EQ(pixelBuffer().bytes[1], 0);
  EXPECT_EQ(pixelBuffer().bytes[2], 0);
  // (30 + 60 + 91) / 3 = 60 in whole numbers, and 255 - 60 = 195. The sum is not a multiple of 3,
  // so the rounding down is tested as well.
  EXPECT_EQ(pixelBuffer().bytes[3], 195);

  // A 512 x 128 picture: all 65,536 pixels, converted in place.
  Picture p = patternPicture(512, 128, 3);
  streamBitmap(p);
  readBitmapOpaque();
  // Pixels grow from three bytes to four in the same buffer. Working from the front would
  // overwrite colours not yet read: the alpha of pixel 0 lands on byte 3, the red of pixel 1.
  convertInverseLuminance();
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 512; ++x) {
      const uint8_t *src = &p.rgb[((127 - y) * 512 + x) * 3];
      const uint8_t *out = &pixelBuffer().bytes[(y * 512 + x) * 4];
      ASSERT_EQ(out[0] | out[1] | out[2], 0);
      ASSERT_EQ(out[3], 255 - (src[0] + src[1] + src[2]) / 3) << x << "," << y;
    }
}

TEST(PixelReaders, RefuseImagesThatCannotBeRead) {
  struct Case {
    const char *what;
    int width, height;
    int bits;
  } cases[] = {
      {"too large for the buffer", 1024, 1024, 24},
      {"zero width", 0, 4, 24},
      {"negative height (top-down)", 4, -4, 24},
      {"not 24 bits", 4, 4, 32},
  };
  for (const Case &c : cases) {
    ByteWriter w;
    w.u8('B');
    w.u8('M');
    w.u32(0);  // file size
    w.u16(0);
    w.u16(0);
    // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header
    // written next.
    w.u32(54);
    w.u32(40);
    w.u32(static_cast<uint32_t>(c.width));
    // The cast keeps the bit pattern of -4, which is how a bitmap file stores a negative height.
    w.u32(static_cast<uint32_t>(c.height));
    w.u16(1);
    w.u16(static_cast<uint16_t>(c.bits));
    for (int i = 0; i < 6; ++i) w.u32(0);  // compression, image size, resolutions, colours
    // 64 bytes are enough for 4 x 4 pixels at 32 bits, so that case is refused for its depth and
    // not because the data runs out.
    w.bytes.resize(w.bytes.size() + 64, 0);
    useResource(900, w.bytes);
    ASSERT_TRUE(openResource(900));
    EXPECT_THROW(readBitmapOpaque(), PackError) << c.what;
  }
  useResource(900, {'B', 'X'});
  ASSERT_TRUE(openResource(900));
  EXPECT_THROW(readBitmapOpaque(), PackError);
}

TEST(PixelReaders, CompressedPictureDecodesToBlueGreenRed) {
  TextureEntry e = compressedEntry("E.VKL", 8, 8);
  useResource(900, e.image);
  ASSERT_TRUE(openResource(900));
  readCompressedPicture();
  EXPECT_EQ(resourceCursor(), resourceSize());
  EXPECT_EQ(pixelBuffer().width, 8);
  EXPECT_EQ(pixelBuffer().height, 8);
  // The encoder's first row comes back first, blue byte first: row 0 is
  // red (230, 60, 20), row 7 blue (20, 60, 230), within the codec's loss.
  const int blueFirst[2][3] = {{20, 60, 230}, {230, 60, 20}};
  // `band * 7` selects row 0 or row 7, so the second band is read from byte 7 * 8 * 3 = 168.
  for (int band = 0; band < 2; ++band)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(pixelBuffer().bytes[band * 7 * 8 * 3 + c], blueFirst[band][c], 25);

  // A record whose size fields disagree with its stream is refused.
  std::vector<uint8_t> wrong = e.image;
  // Byte 4 comes right after the four-byte length and belongs to the size fields. Changing 8 to 16
  // makes the record contradict the picture inside it.
  wrong[4] = 16;
  useResource(900, wrong);
  ASSERT_TRUE(openResource(900));
  EXPECT_THROW(readCompressedPicture(), PackError);
}
