// The texture registry, the pixel staging buffer and the image readers.
#include "assets/texture_registry.h"

#include "assets/asset_handles.h"

#include <cstring>
#include <string>

#include "assets/picture_codec/picture_codec.h"
#include "assets/resource_stream.h"
#include "assets/texture_pack.h"

namespace {

// The registry, the staging buffer and the readers' buffers.
struct RegistryState {
  TextureRegistry registry;
  PixelBuffer pixels;
  // The compressed-input buffer: one entry's stream at a time.
  uint8_t compressedInput[kCompressedInputBytes];
  // One stored bitmap row: the widest that fits the pixel buffer, padded.
  uint8_t bitmapRow[kPixelBufferBytes / 3 * 3 + 4];
} state;

bool validIndex(int index) { return index >= 0 && index <= state.registry.lastIndex; }

// Throws unless width x height pixels of `bytesPerPixel` fit the staging buffer.
void requireFits(int64_t width, int64_t height, int bytesPerPixel) {
  // Each side is bounded first, so the product cannot overflow.
  const auto limit = static_cast<int64_t>(kPixelBufferBytes);
  if (width <= 0 || height <= 0 || width > limit || height > limit || width * height * bytesPerPixel > limit)
    throw PackError("image of " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                    std::to_string(bytesPerPixel) + " bytes per pixel does not fit the " +
                    std::to_string(kPixelBufferBytes) + "-byte pixel buffer");
}

// The 54-byte header, field by field; keeps width and height. Only
// uncompressed 24-bit bitmaps stored bottom-up can be read.
void readBitmapHeader(int &width, int &height) {
  uint8_t b = readU8();
  uint8_t m = readU8();
  if (b != 'B' || m != 'M') throw PackError("bitmap does not start with \"BM\"");
  readU32();  // file size
  readU16();
  readU16();
  readU32();  // pixel data offset
  readU32();  // info header size
  auto w = static_cast<int32_t>(readU32());
  auto h = static_cast<int32_t>(readU32());
  readU16();  // planes
  uint16_t bits = readU16();
  uint32_t compression = readU32();
  for (int i = 0; i < 5; ++i) readU32();  // image size, resolutions, colours
  if (bits != 24 || compression != 0)
    throw PackError("bitmap is not uncompressed 24-bit (" + std::to_string(bits) + " bits, compression " +
                    std::to_string(compression) + ")");
  width = w;
  height = h;
}

// Reads the rows of a bitmap; `writePixel(out, r, g, b)` stores one pixel of
// `bytesPerPixel` bytes.
template <typename WritePixel>
void readBitmapPixels(int bytesPerPixel, WritePixel writePixel) {
  int width = 0, height = 0;
  readBitmapHeader(width, height);
  requireFits(width, height, bytesPerPixel);
  // One checked read per row (with its padding to 4 bytes) into a row buffer.
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  uint8_t *out = state.pixels.bytes;
  for (int y = 0; y < height; ++y) {
    readBytes(state.bitmapRow, rowBytes);
    const uint8_t *in = state.bitmapRow;
    for (int x = 0; x < width; ++x, in += 3, out += bytesPerPixel) writePixel(out, in[2], in[1], in[0]);
  }
  state.pixels.width = width;
  state.pixels.height = height;
}

}  // namespace

const TextureRegistry &textureRegistry() { return state.registry; }
void setTextureAlpha(int index, int32_t alpha) { state.registry.entries[index].alpha = alpha; }
PixelBuffer &pixelBuffer() { return state.pixels; }

void resetTextureRegistry() { state.registry.lastIndex = -1; }

bool registerTexture(const char *name, int alpha, TextureKind kind) {
  if (findTexture(name) >= 0) return true;
  if (state.registry.lastIndex + 1 >= kTextureCapacity) return false;
  if (name == nullptr || std::strlen(name) > static_cast<size_t>(kTextureNameLength)) return false;
  int index = ++state.registry.lastIndex;
  TextureRegistryEntry &entry = state.registry.entries[index];
  std::strcpy(entry.name, name);
  entry.glName = kFirstTextureGlName + static_cast<uint32_t>(index);
  entry.alpha = alpha;
  entry.kind = kind;
  return true;
}

int findTexture(const char *name) {
  ++assetNameLookups;
  if (name == nullptr) return -1;
  // A full scan: the last equal entry wins (registration keeps names unique).
  int found = -1;
  for (int i = 0; i <= state.registry.lastIndex; ++i)
    if (std::strcmp(state.registry.entries[i].name, name) == 0) found = i;
  return found;
}

int textureWidth(int index) { return validIndex(index) ? texturePackEntry(index).width : 0; }
int textureHeight(int index) { return validIndex(index) ? texturePackEntry(index).height : 0; }

void readBitmapOpaque() {
  readBitmapPixels(3, [](uint8_t *out, uint8_t r, uint8_t g, uint8_t b) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
  });
}

void readBitmapConstantAlpha(uint8_t alpha) {
  readBitmapPixels(4, [alpha](uint8_t *out, uint8_t r, uint8_t g, uint8_t b) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = alpha;
  });
}

void readBitmapColourKey(uint8_t keyRed, uint8_t keyGreen, uint8_t keyBlue) {
  readBitmapPixels(4, [=](uint8_t *out, uint8_t r, uint8_t g, uint8_t b) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = (r == keyRed && g == keyGreen && b == keyBlue) ? 0 : 255;
  });
}

void readCompressedPicture() {
  uint32_t length = readU32();
  int width = readU16();
  int height = readU16();
  if (length > kCompressedInputBytes)
    throw PackError("compressed picture of " + std::to_string(length) + " bytes exceeds the " +
                    std::to_string(kCompressedInputBytes) + "-byte input buffer");
  requireFits(width, height, 3);
  readBytes(state.compressedInput, length);
  PictureHeader header;
  std::string error;
  if (!readPictureHeader(state.compressedInput, length, header, &error))
    throw PackError("compressed picture: " + error);
  if (header.width != static_cast<uint32_t>(width) || header.height != static_cast<uint32_t>(height))
    throw PackError("compressed picture is " + std::to_string(header.width) + " x " +
                    std::to_string(header.height) + " but its entry says " + std::to_string(width) + " x " +
                    std::to_string(height));
  PictureDecoder *decoder = createPictureDecoder();
  setSwapRedBlue(decoder, true);
  setOutputDepth(decoder, 0);
  size_t outSize = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
  bool decoded = pictureLayoutBytesPerPixel(pictureOutputLayout(decoder, header.layout)) == 3 &&
                 decodePicture(decoder, state.compressedInput, length, state.pixels.bytes, outSize);
  if (!decoded) error = pictureDecoderError(decoder);
  destroyPictureDecoder(decoder);
  if (!decoded)
    throw PackError("compressed picture does not decode to 3-byte pixels" +
                    (error.empty() ? "" : ": " + error));
  state.pixels.width = width;
  state.pixels.height = height;
}

void convertInverseLuminance() {
  const int64_t count = static_cast<int64_t>(state.pixels.width) * state.pixels.height;
  requireFits(state.pixels.width, state.pixels.height, 4);
  // Back to front: each four-byte result lands at or after its three source bytes.
  for (int64_t i = count - 1; i >= 0; --i) {
    const uint8_t *src = state.pixels.bytes + i * 3;
    int luminance = (src[0] + src[1] + src[2]) / 3;
    uint8_t *dst = state.pixels.bytes + i * 4;
    dst[3] = static_cast<uint8_t>(255 - luminance);
    dst[0] = dst[1] = dst[2] = 0;
  }
}
