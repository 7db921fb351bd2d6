// The texture pack (resource 778): its directory records, kept per registry
// index for the life of the program, the reader that registers and decodes
// every entry (the render layer uploads them, render/texture_upload.h), and
// the resolution of the names the records and the meshes refer to. Needs the
// resource stream, the texture registry and the mesh table.
#pragma once

#include <cstdint>
#include <string>

#include "assets/texture_registry.h"

constexpr int kMaxAnimationFrames = 32;
constexpr int kFrameNameLength = 19;
constexpr size_t kCompressedInputBytes = 1048576;

// One directory entry, integer fields widened to 32 bits.
struct TexturePackEntry {
  int32_t reserved;
  int32_t reservedFlag1;
  int32_t reservedValue1;
  int32_t reservedFlag2;
  int32_t reservedValue2;
  int32_t frameCount;    // 0: a plain texture
  int32_t framePeriod;   // ms per animation frame
  int32_t frameCombine;  // as stored: 0 modulate, else add
  char frameNames[kMaxAnimationFrames][kFrameNameLength + 1];
  int32_t frameIndices[kMaxAnimationFrames];  // the frames' registry indices, once resolved
  int32_t mipmapFlag;
  int32_t greyscaleFlag;
  int32_t constantAlphaFlag;
  int32_t inverseLuminanceFlag;
  int32_t alphaValue;  // kept only when constantAlphaFlag is 1
  int32_t colourKeyFlag;
  int32_t keyRed, keyGreen, keyBlue;
  int32_t dataSize;
  int32_t width, height;  // of the image as loaded
};
// Indexed by registry index, below kTextureCapacity (pack entries first;
// mesh materials after them have zeroed records). Test fixtures fill records.
TexturePackEntry &texturePackEntry(int index);
// The directory's names, in pack order.
const char *texturePackName(int entry);
int texturePackEntryCount();

// A name whose last character is "L" holds a compressed picture; every other
// name (the empty one too) holds a bitmap.
bool isCompressedName(const char *name);

// The layout of the pixel buffer after an entry's image is read.
enum class PixelLayout { Rgb, Bgr, Rgba };

// The GL-free walk of resource 778 (the pack tools use it alone): the
// directory, then per entry `beforeEntry(i)` (may be null), registration, the
// image read and converted into the pixel buffer, and `imageRead(i, r,
// layout)` with the registry index r. A name used twice is refused. False
// with a one-line `error`.
bool readTexturePack(void (*beforeEntry)(int entry),
                     void (*imageRead)(int entry, int index, PixelLayout layout),
                     std::string *error = nullptr);

// Mesh material names, then animation frame names, become registry indices.
// False with a one-line `error` when a frame name is not registered.
bool resolveAssetNames(std::string *error = nullptr);
