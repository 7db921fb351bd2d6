// Damaged streams, built into a binary with AddressSanitizer: every cut of a
// valid stream and thousands of deterministic byte changes must decode or fail
// cleanly, never touching memory outside the stream or the output buffer.
#include <gtest/gtest.h>

#include "assets/picture_codec/picture_codec.h"
#include "tests/codec/test_pictures.h"
#include "tools/picture_encoder/picture_encoder.h"

namespace {

constexpr size_t kGuard = 64;

// Decodes into a buffer with guard bytes behind it and checks they survive.
bool decodeGuarded(PictureDecoder *d, const std::vector<uint8_t> &stream, size_t outSize) {
  // The stream gets its own exact-size heap block so an overread is caught.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[std::max<size_t>(stream.size(), 1)]);
  std::copy(stream.begin(), stream.end(), copy.get());
  std::vector<uint8_t> out(outSize + kGuard, 0xA5);
  const bool ok = decodePicture(d, copy.get(), stream.size(), out.data(), outSize);
  for (size_t i = outSize; i < out.size(); ++i) EXPECT_EQ(out[i], 0xA5) << "guard byte " << i - outSize;
  if (!ok) {
    EXPECT_FALSE(pictureDecoderError(d).empty());
  }
  return ok;
}

std::vector<std::vector<uint8_t>> sampleStreams() {
  std::vector<std::vector<uint8_t>> streams;
  const std::vector<uint8_t> square = testPicture(32, 32), wide = testPicture(20, 7);
  EncodeOptions options;
  options.finestScale = 0.5f;
  options.mode = 0;
  streams.push_back(encodePicture(square.data(), 32, 32, options));
  options.mode = 1;
  options.baseSide = 8;
  streams.push_back(encodePicture(square.data(), 32, 32, options));
  streams.push_back(encodePicture(wide.data(), 20, 7, options));
  return streams;
}

size_t outputSize(const std::vector<uint8_t> &stream) {
  PictureHeader header;
  if (!readPictureHeader(stream.data(), stream.size(), header)) return 16;
  return size_t(header.width) * header.height * 3;
}

TEST(MalformedStreams, EveryCutFailsCleanly) {
  PictureDecoder *d = createPictureDecoder();
  for (const std::vector<uint8_t> &stream : sampleStreams()) {
    const size_t outSize = outputSize(stream);
    ASSERT_TRUE(decodeGuarded(d, stream, outSize)) << pictureDecoderError(d);
    for (size_t cut = 0; cut < stream.size(); ++cut) {
      std::vector<uint8_t> part(stream.begin(), stream.begin() + cut);
      EXPECT_FALSE(decodeGuarded(d, part, outSize)) << "cut at " << cut;
    }
  }
  destroyPictureDecoder(d);
}

TEST(MalformedStreams, ChangedBytesNeverEscapeTheirBuffers) {
  PictureDecoder *d = createPictureDecoder();
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int decoded = 0, refused = 0;
  for (const std::vector<uint8_t> &original : sampleStreams()) {
    const size_t outSize = outputSize(original);
    for (int trial = 0; trial < 1500; ++trial) {
      std::vector<uint8_t> stream = original;
      const int changes = 1 + int(next() % 4);
      for (int i = 0; i < changes; ++i) {
        const size_t at = next() % stream.size();
        // Mostly whole-byte noise; sometimes a large value in a length field.
        stream[at] = (next() % 4 == 0) ? uint8_t(0xFF) : uint8_t(next());
      }
      (decodeGuarded(d, stream, outSize) ? decoded : refused)++;
    }
  }
  // Damage in bit data still decodes; damage in heads is refused.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
  destroyPictureDecoder(d);
}

}  // namespace
