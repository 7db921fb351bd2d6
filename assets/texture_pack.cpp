// The texture pack reader: the directory pass, then one image per entry in
// pack order, registered and decoded by the entry's flags. Every
// field is checked against the format and the table capacities; a damaged
// pack is refused with one line naming the entry and what is wrong.
#include "assets/texture_pack.h"

#include <cstring>

#include "assets/mesh_pack.h"
#include "assets/resource_stream.h"

namespace {

// The directory as read: the entries (by registry index) and their names
// (in pack order).
struct PackState {
  TexturePackEntry entries[kTextureCapacity];
  char names[kTextureCapacity][kTextureNameLength + 1];
  int count = 0;
} state;

const char *packLabel = "texture pack (resource 778)";

std::string entryLabel(int i) {
  return "entry " + std::to_string(i) + " \"" + std::string(state.names[i]) + "\"";
}

int32_t readField16() { return readU16(); }

void readDirectoryEntry(int i) {
  TexturePackEntry &e = state.entries[i];
  e.reserved = readField16();
  readString(state.names[i], kTextureNameLength, "name");
  e.reservedFlag1 = readField16();
  e.reservedValue1 = static_cast<int32_t>(readU32());
  e.reservedFlag2 = readField16();
  e.reservedValue2 = static_cast<int32_t>(readU32());
  e.frameCount = readField16();
  if (e.frameCount != 0) {
    if (e.frameCount > kMaxAnimationFrames)
      throw PackError("frame count " + std::to_string(e.frameCount) + " exceeds " +
                      std::to_string(kMaxAnimationFrames));
    e.framePeriod = readField16();
    e.frameCombine = readField16();
    for (int j = 0; j < e.frameCount; ++j) readString(e.frameNames[j], kFrameNameLength, "frame name");
  }
  e.mipmapFlag = readField16();
  e.greyscaleFlag = readField16();
  e.constantAlphaFlag = readField16();
  e.inverseLuminanceFlag = readField16();
  int32_t alphaValue = readField16();
  if (e.constantAlphaFlag == 1) e.alphaValue = alphaValue;
  e.colourKeyFlag = readField16();
  e.keyRed = readField16();
  e.keyGreen = readField16();
  e.keyBlue = readField16();
  e.dataSize = static_cast<int32_t>(readU32());
}

// Records are filled by directory index and read by registry index, which are
// the same only while every name is new: a repeated name is refused.
void requireNewName(int i) {
  for (int j = 0; j < i; ++j)
    if (std::strcmp(state.names[j], state.names[i]) == 0)
      throw PackError("the name \"" + std::string(state.names[i]) + "\" repeats entry " + std::to_string(j));
}

// Registers entry i (unless its name is taken) and reads its one image
// into the pixel buffer, converted as its registry entry asks. Returns the
// registry index and the buffer's layout.
int readImage(int i, PixelLayout &layout) {
  TexturePackEntry &e = state.entries[i];
  const char *name = state.names[i];
  if (findTexture(name) < 0) {
    bool registered;
    if (e.greyscaleFlag == 1)
      registered = registerTexture(name, 255, kTextureKindGreyscale);
    else if (e.constantAlphaFlag == 1)
      registered = registerTexture(name, e.alphaValue, kTextureKindPlain);
    else if (e.inverseLuminanceFlag == 1)
      registered = registerTexture(name, 255, kTextureKindInverseLuminance);
    else
      registered = registerTexture(name, 255, kTextureKindPlain);
    if (!registered) throw PackError("the texture registry is full");
  }
  const int r = findTexture(name);
  if (e.colourKeyFlag == 1) setTextureAlpha(r, 0);
  const TextureRegistryEntry &entry = textureRegistry().entries[r];
  const size_t start = resourceCursor();

  if (entry.alpha == 255) {
    const bool compressed = isCompressedName(name);
    if (compressed) {
      readCompressedPicture();
      layout = PixelLayout::Bgr;
    } else {
      readBitmapOpaque();
      layout = PixelLayout::Rgb;
    }
    if (entry.kind == kTextureKindInverseLuminance) {
      // The luminance is the same whether the pixels are red or blue first.
      convertInverseLuminance();
      layout = PixelLayout::Rgba;
    }
  } else if (entry.alpha == 0) {
    readBitmapColourKey(static_cast<uint8_t>(e.keyRed), static_cast<uint8_t>(e.keyGreen),
                        static_cast<uint8_t>(e.keyBlue));
    layout = PixelLayout::Rgba;
  } else {
    readBitmapConstantAlpha(static_cast<uint8_t>(entry.alpha));
    layout = PixelLayout::Rgba;
  }

  const size_t used = resourceCursor() - start;
  if (used != static_cast<uint32_t>(e.dataSize))
    throw PackError("image takes " + std::to_string(used) + " bytes but the directory says " +
                    std::to_string(static_cast<uint32_t>(e.dataSize)));
  e.width = pixelBuffer().width;
  e.height = pixelBuffer().height;
  return r;
}

}  // namespace

TexturePackEntry &texturePackEntry(int index) { return state.entries[index]; }
const char *texturePackName(int entry) { return state.names[entry]; }
int texturePackEntryCount() { return state.count; }

bool isCompressedName(const char *name) {
  size_t length = std::strlen(name);
  return length > 0 && name[length - 1] == 'L';
}

bool readTexturePack(void (*beforeEntry)(int entry),
                     void (*imageRead)(int entry, int index, PixelLayout layout), std::string *error) {
  std::memset(state.entries, 0, sizeof state.entries);
  std::memset(state.names, 0, sizeof state.names);
  state.count = 0;
  if (!openResource(kTexturePackResource)) {
    if (error) *error = std::string(packLabel) + " is not in the executable";
    return false;
  }
  std::string where = "header";
  try {
    const int count = readU16();
    if (count > kTextureCapacity)
      throw PackError(std::to_string(count) + " entries exceed the capacity of " +
                      std::to_string(kTextureCapacity));
    for (int i = 0; i < count; ++i) {
      where = "directory entry " + std::to_string(i);
      readDirectoryEntry(i);
      requireNewName(i);
    }
    state.count = count;
    for (int i = 0; i < count; ++i) {
      if (beforeEntry) beforeEntry(i);
      where = entryLabel(i);
      PixelLayout layout = PixelLayout::Rgb;
      const int index = readImage(i, layout);
      if (imageRead) imageRead(i, index, layout);
    }
    where = "end";
    if (resourceCursor() != resourceSize())
      throw PackError(std::to_string(resourceSize() - resourceCursor()) + " bytes follow the last image");
  } catch (const PackError &failure) {
    if (error) *error = std::string(packLabel) + ", " + where + ": " + failure.what();
    return false;
  }
  return true;
}

bool resolveAssetNames(std::string *error) {
  resolveMeshMaterials();
  for (int i = 0; i <= textureRegistry().lastIndex; ++i) {
    TexturePackEntry &e = state.entries[i];
    for (int j = 0; j < e.frameCount; ++j) {
      e.frameIndices[j] = findTexture(e.frameNames[j]);
      if (e.frameIndices[j] < 0) {
        if (error)
          *error = std::string(packLabel) + ", entry " + std::to_string(i) + " \"" +
                   textureRegistry().entries[i].name + "\": animation frame " + std::to_string(j) + " \"" +
                   e.frameNames[j] + "\" is not a texture";
        return false;
      }
    }
  }
  return true;
}
