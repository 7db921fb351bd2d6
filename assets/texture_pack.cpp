// The texture pack loader: the directory pass, then one image per entry in
// pack order, registered, decoded and uploaded by the entry's flags. Every
// field is checked against the format and the table capacities; a damaged
// pack is refused with one line naming the entry and what is wrong.
#include "assets/texture_pack.h"

#include <cstring>

#include "app/clock.h"
#include "assets/resource_stream.h"

TexturePackEntry texturePackEntries[kTextureCapacity];
char texturePackNames[kTextureCapacity][kTextureNameLength + 1];
int texturePackEntryCount = 0;

namespace {

const char *packLabel = "texture pack (resource 778)";

std::string entryLabel(int i) {
  return "entry " + std::to_string(i) + " \"" + std::string(texturePackNames[i]) + "\"";
}

int32_t readField16() { return readU16(); }

void readDirectoryEntry(int i) {
  TexturePackEntry &e = texturePackEntries[i];
  e.reserved = readField16();
  readString(texturePackNames[i], kTextureNameLength, "name");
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

bool isCompressedName(const char *name) {
  size_t length = std::strlen(name);
  return length > 0 && name[length - 1] == 'L';
}

// Registers entry i (unless its name is taken) and reads, converts and
// uploads its one image.
void loadImage(int i) {
  TexturePackEntry &e = texturePackEntries[i];
  const char *name = texturePackNames[i];
  if (findTexture(name) < 0) {
    bool registered;
    if (e.greyscaleFlag == 1)
      registered = registerTexture(name, 255, textureKindGreyscale);
    else if (e.constantAlphaFlag == 1)
      registered = registerTexture(name, e.alphaValue, textureKindPlain);
    else if (e.inverseLuminanceFlag == 1)
      registered = registerTexture(name, 255, textureKindInverseLuminance);
    else
      registered = registerTexture(name, 255, textureKindPlain);
    if (!registered) throw PackError("the texture registry is full");
  }
  const int r = findTexture(name);
  TextureRegistryEntry &entry = textureRegistry.entries[r];
  if (e.colourKeyFlag == 1) entry.alpha = 0;
  const bool mipmap = e.mipmapFlag != 0;
  const size_t start = resourceCursor();

  if (entry.alpha == 255) {
    const bool compressed = isCompressedName(name);
    if (compressed)
      readCompressedPicture();
    else
      readBitmapOpaque();
    if (entry.kind == textureKindInverseLuminance) {
      if (compressed) throw PackError("a compressed picture cannot take the inverse luminance");
      convertInverseLuminance();
      uploadWithAlpha(entry.glName, mipmap);
    } else if (compressed) {
      uploadOpaqueSwapped(entry.glName, mipmap);
    } else {
      uploadOpaque(entry.glName, mipmap);
    }
  } else if (entry.alpha == 0) {
    readBitmapColourKey(static_cast<uint8_t>(e.keyRed), static_cast<uint8_t>(e.keyGreen),
                        static_cast<uint8_t>(e.keyBlue));
    uploadWithAlpha(entry.glName, mipmap);
  } else {
    readBitmapConstantAlpha(static_cast<uint8_t>(entry.alpha));
    uploadWithAlpha(entry.glName, mipmap);
  }

  const size_t used = resourceCursor() - start;
  if (used != static_cast<uint32_t>(e.dataSize))
    throw PackError("image takes " + std::to_string(used) + " bytes but the directory says " +
                    std::to_string(static_cast<uint32_t>(e.dataSize)));
  // The record is indexed like the registry; a repeated name lands on the
  // entry that holds it, so the later picture replaces the earlier one there.
  texturePackEntries[r].width = pixelBuffer.width;
  texturePackEntries[r].height = pixelBuffer.height;
  e.width = pixelBuffer.width;
  e.height = pixelBuffer.height;
}

}  // namespace

bool loadTexturePack(std::string *error) {
  std::memset(texturePackEntries, 0, sizeof texturePackEntries);
  std::memset(texturePackNames, 0, sizeof texturePackNames);
  texturePackEntryCount = 0;
  if (!openResource(kTexturePackResource)) {
    if (error) *error = std::string(packLabel) + " is not in the executable";
    return false;
  }
  std::string where = "header";
  try {
    const int count = readU16();
    if (count > kTextureCapacity)
      throw PackError(std::to_string(count) + " entries exceed the capacity of " + std::to_string(kTextureCapacity));
    for (int i = 0; i < count; ++i) {
      where = "directory entry " + std::to_string(i);
      readDirectoryEntry(i);
    }
    texturePackEntryCount = count;
    for (int i = 0; i < count; ++i) {
      if (i == 2) {
        where = "loading picture";
        beginFrame();
        drawLoadingPicture();
        endFrame();
      }
      where = entryLabel(i);
      loadImage(i);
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
