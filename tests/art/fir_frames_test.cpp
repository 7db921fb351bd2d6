// The decorated fir frames survive the wavelet codec: each compressed at
// about 32 KB as the pack stores them, decoded back with PSNR of at least
// 32 dB against the painted frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/picture_codec/picture_codec.h"
#include "tools/art/picture_art.h"
#include "tools/picture_encoder/picture_encoder.h"

namespace {

TEST(FirFrames, CompressToAbout32KilobytesAt32DecibelsOrBetter) {
  for (const char *name : {"EL0000.VKL", "EL0060.VKL", "EL0117.VKL"}) {
    const Picture frame = paintPicture(name, 512, 512);
    EncodeOptions options;
    options.targetBytes = 32768;
    const std::vector<uint8_t> stream = encodePicture(frame.rgb.data(), 512, 512, options);
    EXPECT_LE(stream.size(), 32768u) << name;
    EXPECT_GE(stream.size(), 28000u) << name;

    PictureDecoder *decoder = createPictureDecoder();
    std::vector<uint8_t> decoded(512 * 512 * 3);
    ASSERT_TRUE(decodePicture(decoder, stream.data(), stream.size(), decoded.data(), decoded.size()))
        << pictureDecoderError(decoder);
    destroyPictureDecoder(decoder);
    double squared = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
      const double e = static_cast<double>(decoded[i]) - frame.rgb[i];
      squared += e * e;
    }
    const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / static_cast<double>(decoded.size())));
    EXPECT_GE(psnr, 32.0) << name;
    std::printf("%s: %zu bytes, %.2f dB\n", name, stream.size(), psnr);
  }
}

}  // namespace
