// Damaged packs: cut at every byte, every count and length field broken,
// and bytes flipped at random. Each is refused with one line naming the pack
// (or, for harmless flips, loaded), never read past its end. This binary
// compiles the loaders with AddressSanitizer in every build.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/mesh_pack.h"
#include "assets/resource_stream.h"
#include "assets/texture_pack.h"
#include "tests/assets/pack_fixtures.h"

namespace {

// Installs the bytes as the texture pack resource and loads them into an emptied registry, so that
// nothing registered by an earlier load affects this one. The error is cleared first, so any text
// in it after a refusal comes from this call.
bool readTextures(const std::vector<uint8_t> &bytes, std::string &error) {
  useResource(kTexturePackResource, bytes);
  resetTextureRegistry();
  error.clear();
  return readTexturePack(nullptr, nullptr, &error);
}

// The mesh loader registers the textures its materials name, so the texture registry is emptied
// here as well; otherwise entries would pile up over the many loads in one test.
bool readMeshes(const std::vector<uint8_t> &bytes, std::string &error) {
  useResource(kMeshPackResource, bytes);
  resetTextureRegistry();
  error.clear();
  return loadMeshPack(&error);
}

// Overwrites two bytes in place, low byte first: 501 is written as F5 01. Both at and at + 1 must
// lie inside the vector.
void putU16(std::vector<uint8_t> &bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<uint8_t>(v);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}
// The low half goes first, so all four bytes are little-endian and at + 3 must lie inside the
// vector.
void putU32(std::vector<uint8_t> &bytes, size_t at, uint32_t v) {
  putU16(bytes, at, static_cast<uint16_t>(v));
  putU16(bytes, at + 2, static_cast<uint16_t>(v >> 16));
}

// An empty string fails too, so a loader that refuses a pack without saying why does not pass.
bool isOneLine(const std::string &s) { return !s.empty() && s.find('\n') == std::string::npos; }

// Where the mesh pack's directory ends: count, then per mesh name, seven u16, u32.
size_t meshDirectoryBytes(const std::vector<MeshEntry> &entries) {
  // For the small entries this is 2 + (3 + 1 + 18) for TRI + (4 + 1 + 18) for QUAD = 47. The 1 is
  // the zero byte that ends each name.
  size_t bytes = 2;
  for (const MeshEntry &e : entries) bytes += e.name.size() + 1 + 18;
  return bytes;
}

}  // namespace

TEST(DamagedPacks, TexturePackCutAtEveryByteIsRefused) {
  const std::vector<uint8_t> pack = writeTexturePack(smallTextureEntries());
  std::string error;
  // The whole pack has to load first, or the refusals below would prove nothing about the cut.
  ASSERT_TRUE(readTextures(pack, error)) << error;
  for (size_t length = 0; length < pack.size(); ++length) {
    std::vector<uint8_t> cut(pack.begin(), pack.begin() + static_cast<long>(length));
    ASSERT_FALSE(readTextures(cut, error)) << "cut at " << length;
    // A search backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(error.rfind("texture pack (resource 778), ", 0), 0u) << error;
    ASSERT_TRUE(isOneLine(error)) << error;
  }
  // The opposite damage: the pack is complete, but one byte is left over after the last image.
  std::vector<uint8_t> longer = pack;
  longer.push_back(0);
  EXPECT_FALSE(readTextures(longer, error));
  EXPECT_EQ(error, "texture pack (resource 778), end: 1 bytes follow the last image");
}

TEST(DamagedPacks, MeshPackCutAtEveryByteIsRefused) {
  const std::vector<uint8_t> pack = writeMeshPack(smallMeshEntries());
  std::string error;
  ASSERT_TRUE(readMeshes(pack, error)) << error;
  for (size_t length = 0; length < pack.size(); ++length) {
    std::vector<uint8_t> cut(pack.begin(), pack.begin() + static_cast<long>(length));
    ASSERT_FALSE(readMeshes(cut, error)) << "cut at " << length;
    ASSERT_EQ(error.rfind("mesh pack (resource 777), ", 0), 0u) << error;
    ASSERT_TRUE(isOneLine(error)) << error;
    // A cut inside the second block comes after the first mesh was complete; even then the refused
    // pack must leave no mesh in the table.
    ASSERT_EQ(meshTable.meshCount, 0);
  }
}

TEST(DamagedPacks, TexturePackFieldsBeyondTheirLimits) {
  struct Case {
    const char *what;
    // Gets both the entries and the pack already written from them. A damage either patches the
    // bytes in place or changes an entry and writes the pack again, which keeps the fields after
    // it in step when a name or list grows.
    void (*damage)(std::vector<TextureEntry> &entries, std::vector<uint8_t> &bytes);
    const char *expected;  // a part of the error line
  } cases[] = {
      {"more entries than the registry holds", [](auto &, auto &b) { putU16(b, 0, 501); },
       "header: 501 entries exceed the capacity of 500"},
      {"a name of 100 characters",
       [](auto &e, auto &b) {
         e[1].name = std::string(100, 'N');
         b = writeTexturePack(e);
       },
       "directory entry 1: name at byte"},
      {"33 frame names",
       [](auto &e, auto &b) {
         e[1].frameNames.resize(33, "A.BMP");
         b = writeTexturePack(e);
       },
       "directory entry 1: frame count 33 exceeds 32"},
      {"a frame name of 20 characters",
       [](auto &e, auto &b) {
         e[1].frameNames[0] = std::string(20, 'F');
         b = writeTexturePack(e);
       },
       "frame name at byte"},
      {"a data size one byte too large",
       [](auto &e, auto &b) {
         TextureEntry &a = e[0];
         b = writeTexturePack(e);
         // dataSize is the last field of entry 0's directory record.
         size_t at = 2 + 2 + a.name.size() + 1 + 2 + 4 + 2 + 4 + 2 + 9 * 2;
         // For A.BMP the offset comes to 42. Its image takes 78 bytes, a 54-byte header and two
         // rows of 12, so 79 is stored and the mismatch is reported.
         putU32(b, at, static_cast<uint32_t>(a.image.size() + 1));
       },
       "entry 0 \"A.BMP\": image takes 78 bytes but the directory says 79"},
      {"a bitmap wider than the pixel buffer",
       [](auto &e, auto &b) {
         // Bytes 18 to 21 of a bitmap file hold its width. One million pixels by 2 rows by 3 bytes
         // would need 6,000,000 bytes.
         putU32(e[0].image, 18, 1000000);
         b = writeTexturePack(e);
       },
       "does not fit the 1048576-byte pixel buffer"},
      {"a bitmap that is not 24-bit",
       [](auto &e, auto &b) {
         putU16(e[0].image, 28, 8);
         b = writeTexturePack(e);
       },
       "bitmap is not uncompressed 24-bit"},
      {"a compressed length beyond the input buffer",
       [](auto &e, auto &b) {
         putU32(e[4].image, 0, 2000000);
         b = writeTexturePack(e);
       },
       "exceeds the 1048576-byte input buffer"},
      {"a compressed length beyond the pack",
       [](auto &e, auto &b) {
         // The length counts only the stream, so giving it the size of the whole record overshoots
         // by the fields in front of the stream. E.VKL is the last entry, so no later bytes can
         // make up the difference.
         putU32(e[4].image, 0, static_cast<uint32_t>(e[4].image.size()));
         b = writeTexturePack(e);
       },
       "entry 4 \"E.VKL\": ends after"},
      {"a compressed picture whose size disagrees with its stream",
       [](auto &e, auto &b) {
         // Only the width in the record changes; the stream inside was still encoded as 8 x 8.
         putU16(e[4].image, 4, 16);
         b = writeTexturePack(e);
       },
       "compressed picture is 8 x 8 but its entry says 16 x 8"},
  };
  for (const Case &c : cases) {
    // Each case starts from fresh entries, so one case's damage cannot cause the error expected by
    // the next.
    std::vector<TextureEntry> entries = smallTextureEntries();
    std::vector<uint8_t> bytes = writeTexturePack(entries);
    c.damage(entries, bytes);
    std::string error;
    EXPECT_FALSE(readTextures(bytes, error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.rfind("texture pack (resource 778), ", 0), 0u) << error;
  }
}

TEST(DamagedPacks, MeshPackFieldsBeyondTheirLimits) {
  const std::vector<MeshEntry> entries = smallMeshEntries();
  // Byte 47. The offsets in the cases count on from here: the triangle, vertex and material counts
  // at 2, 4 and 6, then the first material's start at 8 and its six-byte name. The vertex index
  // case also skips three 16-byte vertices and one corner, reaching byte 113.
  const size_t block = meshDirectoryBytes(entries);  // the first mesh's block
  struct Case {
    const char *what;
    size_t at;
    uint32_t value;
    int width;  // 2 or 4 bytes
    const char *expected;
  } cases[] = {
      {"51 meshes", 0, 51, 2, "header: 51 meshes exceed the capacity of 50"},
      {"a block size off by one", 2 + 4 + 14, 0, 4, "mesh 0 \"TRI\": block takes"},
      {"20,000 triangles", block + 2, 20000, 2, "20000 triangles exceed 19999"},
      {"20,001 vertices", block + 4, 20001, 2, "20001 vertices exceed 20000"},
      {"200 materials", block + 6, 200, 2, "200 materials exceed 199"},
      {"a first material starting after 0", block + 8, 1, 2, "material 1 starts at triangle 1"},
      {"a vertex index beyond the vertices", block + 8 + 2 + 6 + 3 * 16 + 2, 3, 2,
       "triangle 0 names vertex 3 of 3"},
      {"more triangles than stored", block + 2, 5, 2, "mesh 0 \"TRI\""},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> bytes = writeMeshPack(entries);
    if (c.width == 2)
      putU16(bytes, c.at, static_cast<uint16_t>(c.value));
    else
      putU32(bytes, c.at, c.value);
    std::string error;
    EXPECT_FALSE(readMeshes(bytes, error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.rfind("mesh pack (resource 777), ", 0), 0u) << error;
  }
  // Names longer than their slots.
  std::vector<MeshEntry> longNames = entries;
  // The first name begins right after the two-byte mesh count, hence byte 2 in the message.
  longNames[0].name = std::string(100, 'M');
  std::string error;
  EXPECT_FALSE(readMeshes(writeMeshPack(longNames), error));
  EXPECT_NE(error.find("mesh name at byte 2 is longer than 99 characters"), std::string::npos) << error;
  longNames = entries;
  longNames[1].mesh.materials[1].texture = "THIRTEEN.CHAR";
  EXPECT_FALSE(readMeshes(writeMeshPack(longNames), error));
  EXPECT_NE(error.find("material name"), std::string::npos) << error;
}

TEST(DamagedPacks, RandomlyFlippedBytesNeverReadOutside) {
  // Whatever the flips do, the loaders either load or refuse with one line;
  // the sanitizer catches any access outside the buffers.
  const std::vector<uint8_t> textures = writeTexturePack(smallTextureEntries());
  const std::vector<uint8_t> meshes = writeMeshPack(smallMeshEntries());
  // A fixed seed makes each run flip the same bytes, so a failure can be repeated.
  uint32_t state = 12345;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after a few steps, so they are dropped before the
    // remainder is taken.
    return state >> 8;
  };
  for (int round = 0; round < 1500; ++round) {
    std::vector<uint8_t> t = textures, m = meshes;
    // One to four flips, by round.
    for (int flips = 1 + round % 4; flips > 0; --flips) {
      // The mask runs from 1 to 255 and is never 0, so each flip really changes its byte.
      t[next() % t.size()] ^= static_cast<uint8_t>(1 + next() % 255);
      m[next() % m.size()] ^= static_cast<uint8_t>(1 + next() % 255);
    }
    std::string error;
    if (!readTextures(t, error)) {
      ASSERT_TRUE(isOneLine(error)) << error;
    }
    if (!readMeshes(m, error)) {
      ASSERT_TRUE(isOneLine(error)) << error;
    }
  }
}
