// Small hand-made packs for the loader tests.
#include "tests/assets/pack_fixtures.h"

#include <map>

#include "assets/resource_stream.h"
#include "tools/picture_encoder/picture_encoder.h"

// The top-left pixel is (seed, seed, seed), and values wrap past 255. Red follows x, green follows
// y and blue both, so shifted or swapped pixels show.
Picture patternPicture(int width, int height, int seed) {
  Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *q = &p.rgb[(static_cast<size_t>(y) * width + x) * 3];
      q[0] = static_cast<uint8_t>(seed + x);
      q[1] = static_cast<uint8_t>(seed + 2 * y);
      q[2] = static_cast<uint8_t>(seed + x + y);
    }
  return p;
}

// Upper rows are (230, 60, 20) and lower rows (20, 60, 230). With an even height, turning the
// picture over equals swapping red and blue, so doing both cancels out.
Picture twoBandPicture(int width, int height) {
  Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *q = &p.rgb[(static_cast<size_t>(y) * width + x) * 3];
      q[0] = y < height / 2 ? 230 : 20;
      q[1] = 60;
      q[2] = y < height / 2 ? 20 : 230;
    }
  return p;
}

TextureEntry bitmapEntry(const std::string &name, int width, int height, int seed) {
  TextureEntry e;
  e.name = name;
  e.image = bitmapFile(patternPicture(width, height, seed));
  return e;
}

TextureEntry compressedEntry(const std::string &name, int width, int height) {
  TextureEntry e;
  e.name = name;
  Picture p = twoBandPicture(width, height);
  EncodeOptions options;
  options.mode = 0;
  // The record and the stream get the same size here; the loader compares the two.
  e.image = compressedRecord(encodePicture(p.rgb.data(), width, height, options), width, height);
  return e;
}

// Tests rely on this order and these sizes: they damage entries 0, 1 and 4 by index and expect
// A.BMP to take 78 bytes.
std::vector<TextureEntry> smallTextureEntries() {
  std::vector<TextureEntry> entries;
  entries.push_back(bitmapEntry("A.BMP", 4, 2, 0));
  TextureEntry animated = bitmapEntry("B.BMP", 2, 2, 50);
  // C.BMP comes later in the pack, so a frame name can refer forward.
  animated.frameNames = {"A.BMP", "C.BMP"};
  animated.framePeriod = 40;
  animated.frameCombine = 0;
  entries.push_back(animated);
  // A row of 5 pixels is 15 bytes, which a bitmap pads to 16.
  TextureEntry translucent = bitmapEntry("C.BMP", 5, 3, 100);
  translucent.constantAlphaFlag = 1;
  translucent.alphaValue = 128;
  entries.push_back(translucent);
  TextureEntry keyed = bitmapEntry("D.BMP", 4, 4, 10);
  keyed.colourKeyFlag = 1;
  // Red is 10 only in column 0 and green only in row 0, so just this one pixel matches the key.
  keyed.key = {10, 10, 10};  // the top-left pixel of the pattern
  entries.push_back(keyed);
  entries.push_back(compressedEntry("E.VKL", 8, 8));
  return entries;
}

MeshEntry meshEntry(const std::string &name, const std::vector<ArtVertex> &vertices,
                    const std::vector<std::array<uint16_t, 3>> &faces, const std::string &material) {
  MeshEntry e;
  e.name = name;
  e.mesh.vertices = vertices;
  e.mesh.faces = faces;
  // One material covers the whole mesh from triangle 0. Callers add others in order of their first
  // triangle.
  e.mesh.materials = {ArtMaterial{material, 0}};
  return e;
}

// The damage tests compute byte offsets from TRI's name, its three vertices and its material name,
// so changing any of these moves their targets.
std::vector<MeshEntry> smallMeshEntries() {
  std::vector<MeshEntry> entries;
  entries.push_back(
      meshEntry("TRI", {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}}, {{0, 1, 2}}, "A.BMP"));
  MeshEntry quad = meshEntry("QUAD", {{0, 0, 0, 0, 0}, {2, 0, 0, 1, 0}, {2, 2, 0, 1, 1}, {0, 2, 0, 0, 1}},
                             {{0, 1, 2}, {0, 2, 3}}, "A.BMP");
  // Starts at the second triangle, counted from 0, so each half of the square has its own
  // material.
  quad.mesh.materials.push_back(ArtMaterial{"NEW.JPG", 1});
  entries.push_back(quad);
  return entries;
}

void useResource(int id, const std::vector<uint8_t> &bytes) {
  // Kept alive here: the stream reads the bytes after this returns.
  static std::map<int, std::vector<uint8_t>> kept;
  // The copy lets callers pass a temporary. Assigning can move the storage, so the override must
  // be set again afterwards; entries for other ids stay where they are.
  kept[id] = bytes;
  setResourceOverride(id, kept[id].data(), kept[id].size());
}
