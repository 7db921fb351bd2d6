// The resource stream: little-endian reads, the cursor, the end of the
// resource and the embedded packs found by id.
#include <gtest/gtest.h>

#include "assets/resource_stream.h"
#include "tests/assets/pack_fixtures.h"

// Checks the one shared read position that the resource functions work on: openResource selects a
// resource by id and the read functions move the cursor through it. Small byte lists are installed
// with useResource and opened before reading. The last test drops these overrides to reach the
// embedded packs.
TEST(ResourceStream, ReadsLittleEndianValuesOneAfterAnother) {
  useResource(900, {0x7D, 0x00, 0x36, 0x00, 0x0C, 0x00, 0xFF});
  ASSERT_TRUE(openResource(900));
  EXPECT_EQ(readU16(), 125);
  // The bytes 36 00 0C 00 give 0x000C0036 = 12 * 65536 + 54.
  EXPECT_EQ(readU32(), 786486u);
  EXPECT_EQ(readU8(), 0xFF);
  EXPECT_EQ(resourceCursor(), 7u);
}

TEST(ResourceStream, OpeningPutsTheCursorBackToZero) {
  useResource(900, {1, 2, 3, 4});
  useResource(901, {9, 8});
  ASSERT_TRUE(openResource(900));
  readU16();
  ASSERT_TRUE(openResource(901));
  EXPECT_EQ(resourceCursor(), 0u);
  EXPECT_EQ(readU8(), 9);
  ASSERT_TRUE(openResource(900));
  EXPECT_EQ(readU8(), 1);
}

TEST(ResourceStream, AReadPastTheEndThrowsAndMovesNothing) {
  useResource(900, {1, 2, 3});
  ASSERT_TRUE(openResource(900));
  readU16();
  // One byte is left and two are wanted; the cursor stays at 2, so the last byte can still be read
  // below.
  EXPECT_THROW(readU16(), PackError);
  EXPECT_EQ(resourceCursor(), 2u);
  EXPECT_THROW(readU32(), PackError);
  uint8_t out[2];
  EXPECT_THROW(readBytes(out, 2), PackError);
  EXPECT_EQ(readU8(), 3);
  EXPECT_THROW(readU8(), PackError);
}

TEST(ResourceStream, StringsStopAtTheirZeroByteAndTheirLimit) {
  // Three characters, the limit passed to readString, plus the zero byte.
  char out[4];
  useResource(900, {'A', 'B', 'C', 0, 'X'});
  ASSERT_TRUE(openResource(900));
  readString(out, 3, "name");
  EXPECT_STREQ(out, "ABC");
  EXPECT_EQ(resourceCursor(), 4u);

  useResource(900, {'A', 'B', 'C', 'D', 0});
  ASSERT_TRUE(openResource(900));
  EXPECT_THROW(readString(out, 3, "name"), PackError);

  useResource(900, {'A', 'B'});
  ASSERT_TRUE(openResource(900));
  try {
    readString(out, 3, "name");
    FAIL() << "an unterminated string was read";
  } catch (const PackError &e) {
    EXPECT_NE(std::string(e.what()).find("runs past the end"), std::string::npos) << e.what();
  }
}

TEST(ResourceStream, FindsTheEmbeddedPacksByIdAndNothingElse) {
  clearResourceOverrides();
  ASSERT_TRUE(openResource(kMeshPackResource));
  EXPECT_GT(resourceSize(), 1000u);
  ASSERT_TRUE(openResource(kTexturePackResource));
  EXPECT_GT(resourceSize(), 1000000u);
  EXPECT_EQ(readU16(), 125);
  EXPECT_FALSE(openResource(779));
  // A failed open leaves an empty stream, not the pack opened before it.
  EXPECT_EQ(resourceSize(), 0u);
  EXPECT_THROW(readU8(), PackError);
}
