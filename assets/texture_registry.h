// The texture registry: every texture the show owns, found by file name, with
// its fixed texture name for drawing (2000 + index), its alpha treatment and
// kind. Also the pixel side of loading: the one staging buffer, the readers
// that turn a stored image at the stream's cursor into pixels and the
// inverse-luminance conversion (the uploads are the render layer's,
// render/texture_upload.h). Needs the resource stream and the picture codec.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kTextureCapacity = 500;
constexpr int kTextureNameLength = 99;  // characters, without the zero byte
constexpr uint32_t kFirstTextureGlName = 2000;

enum TextureKind : int32_t {
  kTextureKindPlain = 0,
  kTextureKindGreyscale = -1,
  kTextureKindInverseLuminance = -266,
};

struct TextureRegistryEntry {
  char name[kTextureNameLength + 1];
  uint32_t glName;
  int32_t alpha;  // 255 opaque, 0 colour-keyed, else a constant alpha
  int32_t kind;   // a TextureKind
};

struct TextureRegistry {
  TextureRegistryEntry entries[kTextureCapacity];
  int lastIndex = -1;  // entry count - 1
};
const TextureRegistry &textureRegistry();
// A colour-keyed entry's alpha (0) once its pack entry says so.
void setTextureAlpha(int index, int32_t alpha);

void resetTextureRegistry();
// Adds a texture unless one of that name exists (then nothing changes). False
// when the registry is full or the name is longer than 99 characters.
bool registerTexture(const char *name, int alpha, TextureKind kind);
// The index of the entry with exactly this name, or -1.
int findTexture(const char *name);
// The size the entry's image had when loaded (0 for entries without an
// image, and for indices outside the registry).
int textureWidth(int index);
int textureHeight(int index);

// The staging buffer: one 512 x 512 image at four bytes per pixel, rows as
// stored (a bitmap's bottom row first).
constexpr size_t kPixelBufferBytes = 1048576;
struct PixelBuffer {
  uint8_t bytes[kPixelBufferBytes];
  int width = 0;
  int height = 0;
};
// The readers fill it; the uploads (and test fixtures) read and fill it.
PixelBuffer &pixelBuffer();

// Readers of the image at the stream's cursor. They throw PackError when the
// image is malformed, runs past the resource or does not fit the buffer.
void readBitmapOpaque();                                                      // red-green-blue
void readBitmapConstantAlpha(uint8_t alpha);                                  // red-green-blue-alpha
void readBitmapColourKey(uint8_t keyRed, uint8_t keyGreen, uint8_t keyBlue);  // idem
void readCompressedPicture();                                                 // blue-green-red

// Red-green-blue to (0, 0, 0, 255 - luminance) in place.
void convertInverseLuminance();
