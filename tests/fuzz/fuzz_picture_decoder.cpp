// Fuzz target for the picture decoder: any bytes, decoded with output options
// taken from the last input byte into an output buffer of exactly the size the
// header asks for. The decoder must never read or write outside its buffers.
#include <cstdint>
#include <memory>

#include "assets/picture_codec/picture_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Pictures above a megapixel only make runs slow; their limits are tested elsewhere.
  constexpr uint64_t kMaxPixels = 1u << 20;
  static const int kDepths[] = {0, 15, 16, 24, 32};

  PictureDecoder *decoder = createPictureDecoder();
  const uint8_t options = size > 0 ? data[size - 1] : 0;
  setForceRedGreenBlue(decoder, options & 1);
  setSwapRedBlue(decoder, options & 2);
  setOutputDepth(decoder, kDepths[(options >> 2) % 5]);

  PictureHeader header;
  size_t outSize = 1;
  if (readPictureHeader(data, size, header) && uint64_t(header.width) * header.height <= kMaxPixels) {
    const int layout = pictureOutputLayout(decoder, header.layout);
    outSize = size_t(header.width) * header.height * size_t(pictureLayoutBytesPerPixel(layout));
  }
  if (outSize <= kMaxPixels * 4) {
    std::unique_ptr<uint8_t[]> out(new uint8_t[outSize]);
    decodePicture(decoder, data, size, out.get(), outSize);
  }
  destroyPictureDecoder(decoder);
  return 0;
}
