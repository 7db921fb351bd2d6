// Writing the texture pack, the mesh pack and bitmap files.
#include "tools/packbuilder/pack_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// Serialises entries into byte vectors through ByteWriter, which splits integers into single
// bytes, low byte first, whatever the host's byte order. Texture images are encoded beforehand by
// bitmapFile or compressedRecord; writeTexturePack then emits the whole directory followed by the
// images. writeMeshPack encodes each mesh into a block of its own first, because its directory
// states the block sizes. Neither pack stores offsets, so directory and data must keep the same
// order.
void ByteWriter::u16(uint16_t v) {
  u8(static_cast<uint8_t>(v & 0xFF));
  u8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
  u16(static_cast<uint16_t>(v & 0xFFFF));
  u16(static_cast<uint16_t>(v >> 16));
}

void ByteWriter::string(const std::string &s) {
  for (char c : s) u8(static_cast<uint8_t>(c));
  u8(0);
}

std::vector<uint8_t> bitmapFile(const Picture &picture) {
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and gets 16, a width of 4
  // stays at 12.
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height);
  ByteWriter w;
  w.u8('B');
  w.u8('M');
  // The two headers take 14 + 40 = 54 bytes, which is also the pixel data's offset. A 256 x 256
  // picture gives 54 + 196608 = 196662.
  w.u32(54 + imageBytes);
  w.u16(0);
  w.u16(0);
  w.u32(54);
  w.u32(40);
  w.u32(static_cast<uint32_t>(picture.width));
  w.u32(static_cast<uint32_t>(picture.height));
  w.u16(1);
  w.u16(24);
  w.u32(0);
  w.u32(imageBytes);
  w.u32(2835);
  w.u32(2835);
  w.u32(0);
  w.u32(0);
  // A positive height in the header means the bottom row comes first, hence the backward walk.
  // Bitmap pixels are blue, green, red, hence the reversed channels.
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t *p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
      w.u8(p[2]);
      w.u8(p[1]);
      w.u8(p[0]);
    }
    for (uint32_t pad = static_cast<uint32_t>(picture.width) * 3; pad < rowBytes; ++pad) w.u8(0);
  }
  return w.bytes;
}

std::vector<uint8_t> compressedRecord(const std::vector<uint8_t> &stream, int width, int height) {
  ByteWriter w;
  // This length leaves out the 8 bytes of the record's own head; the image size in the directory
  // includes them.
  w.u32(static_cast<uint32_t>(stream.size()));
  w.u16(static_cast<uint16_t>(width));
  w.u16(static_cast<uint16_t>(height));
  w.append(stream);
  return w.bytes;
}

namespace {

void writeDirectoryEntry(ByteWriter &w, const TextureEntry &e) {
  w.u16(0);
  w.string(e.name);
  w.u16(0);
  w.u32(0);
  w.u16(0);
  w.u32(0);
  w.u16(static_cast<uint16_t>(e.frameNames.size()));
  // A plain entry has no period or mode, so a reader must look at the count before going on. With
  // 32 names of 11 characters this part adds 4 + 32 * 12 = 388 bytes.
  if (!e.frameNames.empty()) {
    w.u16(e.framePeriod);
    w.u16(e.frameCombine);
    for (const std::string &frame : e.frameNames) w.string(frame);
  }
  w.u16(e.mipmapFlag);
  w.u16(e.greyscaleFlag);
  w.u16(e.constantAlphaFlag);
  w.u16(e.inverseLuminanceFlag);
  w.u16(e.alphaValue);
  w.u16(e.colourKeyFlag);
  for (uint16_t k : e.key) w.u16(k);
  w.u32(static_cast<uint32_t>(e.image.size()));
}

}  // namespace

// Runs the real entry writer and measures the result, so the offset follows changes to the entry
// layout. The leading count must match the one in writeTexturePack.
size_t texturePackDirectoryBytes(const std::vector<TextureEntry> &entries) {
  ByteWriter w;
  w.u16(static_cast<uint16_t>(entries.size()));
  for (const TextureEntry &e : entries) writeDirectoryEntry(w, e);
  return w.bytes.size();
}

std::vector<uint8_t> writeTexturePack(const std::vector<TextureEntry> &entries) {
  ByteWriter w;
  w.u16(static_cast<uint16_t>(entries.size()));
  for (const TextureEntry &e : entries) writeDirectoryEntry(w, e);
  for (const TextureEntry &e : entries) w.append(e.image);
  return w.bytes;
}

std::vector<uint8_t> writeMeshPack(const std::vector<MeshEntry> &entries) {
  std::vector<ByteWriter> blocks;
  for (const MeshEntry &entry : entries) {
    const ArtMesh &mesh = entry.mesh;
    if (mesh.vertices.size() > 65535 || mesh.faces.size() > 65535 || mesh.materials.size() > 65535)
      throw std::runtime_error("mesh \"" + entry.name + "\" has too many vertices, triangles or materials");
    // Positions are stored unsigned: move the mesh's minimum to 0 (the loader
    // re-centres it).
    float minimum[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::max()};
    // A mesh without vertices leaves the minimum at the largest float, which does no harm as
    // position is then not called.
    for (const ArtVertex &v : mesh.vertices) {
      minimum[0] = std::min(minimum[0], v.x);
      minimum[1] = std::min(minimum[1], v.y);
      minimum[2] = std::min(minimum[2], v.z);
    }
    auto position = [&](float value, int axis) {
      // One unit is 65535 steps, so a point 2.0 above the minimum is stored as 131070, and 32 bits
      // hold an extent of up to 65537 units. Doubles keep low digits that a float would lose.
      double stored = std::lround((static_cast<double>(value) - minimum[axis]) * 65535.0);
      if (stored < 0 || stored > 4294967295.0)
        throw std::runtime_error("mesh \"" + entry.name + "\" is too large");
      return static_cast<uint32_t>(stored);
    };
    auto texCoord = [&](float value) {
      // Fixed point with 8 fraction bits: 0.5 becomes 128 and 1.0 becomes 256. The range is tested
      // after rounding, so -0.001 passes as 0 while -0.01 becomes -3 and throws.
      long stored = std::lround(static_cast<double>(value) * 256.0);
      if (stored < 0 || stored > 65535)
        throw std::runtime_error("mesh \"" + entry.name + "\" has a texture coordinate outside 0 .. 255.99");
      return static_cast<uint16_t>(stored);
    };
    ByteWriter b;
    b.u16(0);
    b.u16(static_cast<uint16_t>(mesh.faces.size()));
    b.u16(static_cast<uint16_t>(mesh.vertices.size()));
    b.u16(static_cast<uint16_t>(mesh.materials.size()));
    for (const ArtMaterial &m : mesh.materials) {
      b.u16(static_cast<uint16_t>(m.startFace));
      b.string(m.texture);
    }
    for (const ArtVertex &v : mesh.vertices) {
      // The stored order is x, z, y. The axis number must go with the component, not with its
      // place in the file, or the wrong minimum is subtracted.
      b.u32(position(v.x, 0));
      b.u32(position(v.z, 2));
      b.u32(position(v.y, 1));
      b.u16(texCoord(v.u));
      b.u16(texCoord(v.v));
    }
    for (const auto &f : mesh.faces)
      for (uint16_t corner : f) b.u16(corner);
    blocks.push_back(b);
  }
  ByteWriter w;
  w.u16(static_cast<uint16_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const MeshEntry &e = entries[i];
    w.string(e.name);
    w.u16(e.cullFlag);
    for (uint16_t c : e.colour) w.u16(c);
    for (uint16_t m : e.centreModes) w.u16(m);
    // Summing the sizes before an entry is the way to find its block, so blocks must follow in
    // this same order.
    w.u32(static_cast<uint32_t>(blocks[i].bytes.size()));
  }
  for (const ByteWriter &b : blocks) w.append(b.bytes);
  return w.bytes;
}
