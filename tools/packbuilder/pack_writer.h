// The two pack formats, written: the texture pack (a directory of entries,
// then their images back to back) and the mesh pack (a directory of meshes,
// then their data blocks). Little-endian, zero-terminated strings, no
// padding. Used by the pack builder and by tests that make small packs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/art/art_canvas.h"
#include "tools/art/mesh_art.h"

// Appends little-endian integers and zero-terminated strings.
struct ByteWriter {
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { bytes.push_back(v); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void string(const std::string &s);
  void append(const std::vector<uint8_t> &more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

// One texture-pack directory entry as stored, and its image bytes.
struct TextureEntry {
  std::string name;
  std::vector<std::string> frameNames;  // empty: a plain texture
  uint16_t framePeriod = 40;
  uint16_t frameCombine = 1;
  uint16_t mipmapFlag = 0;
  uint16_t greyscaleFlag = 0;
  uint16_t constantAlphaFlag = 0;
  uint16_t inverseLuminanceFlag = 0;
  uint16_t alphaValue = 0;
  uint16_t colourKeyFlag = 0;
  std::array<uint16_t, 3> key{0, 0, 0};
  std::vector<uint8_t> image;  // a bitmap file or a compressed-picture record
};

// A 24-bit uncompressed Windows bitmap of `picture` (rows stored bottom-up,
// padded to 4 bytes).
std::vector<uint8_t> bitmapFile(const Picture &picture);
// The compressed-picture record: length, width, height (u16 each), stream.
std::vector<uint8_t> compressedRecord(const std::vector<uint8_t> &stream, int width, int height);

std::vector<uint8_t> writeTexturePack(const std::vector<TextureEntry> &entries);
// The byte offset where the texture pack's directory ends.
size_t texturePackDirectoryBytes(const std::vector<TextureEntry> &entries);

// One mesh-pack directory entry and its mesh.
struct MeshEntry {
  std::string name;
  uint16_t cullFlag = 0;
  std::array<uint16_t, 3> colour{255, 255, 255};
  std::array<uint16_t, 3> centreModes{1, 1, 1};
  ArtMesh mesh;
};

// Throws std::runtime_error when a mesh cannot be stored (more than 65535
// vertices or triangles, coordinates out of the fixed-point range).
std::vector<uint8_t> writeMeshPack(const std::vector<MeshEntry> &entries);
