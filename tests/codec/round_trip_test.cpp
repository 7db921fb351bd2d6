// Round trips through the encoder and the decoder: every size class (1 x 1,
// not powers of two, tall and wide) in both pyramid modes, the rate control,
// and the plane layouts with alpha and grey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "assets/picture_codec/picture_codec.h"
#include "tests/codec/test_pictures.h"
#include "tools/picture_encoder/picture_encoder.h"

namespace {

// Decodes to red, green, blue (swap off, depth as stored).
std::vector<uint8_t> decodeRgb(const std::vector<uint8_t> &stream, int width, int height) {
  PictureDecoder *d = createPictureDecoder();
  std::vector<uint8_t> out(size_t(width) * height * 3);
  EXPECT_TRUE(decodePicture(d, stream.data(), stream.size(), out.data(), out.size()))
      << pictureDecoderError(d);
  destroyPictureDecoder(d);
  return out;
}

struct SizeCase {
  int width, height;
  uint32_t mode;
};

class RoundTrip : public ::testing::TestWithParam<SizeCase> {};

// At a fine scale (finest step 1/4) the picture comes back within the
// truncation of the colour conversion.
TEST_P(RoundTrip, FineScaleComesBackNearlyExact) {
  const SizeCase &c = GetParam();
  const std::vector<uint8_t> rgb = testPicture(c.width, c.height);
  EncodeOptions options;
  options.mode = c.mode;
  options.baseSide = 8;
  options.finestScale = 4.0f;
  const std::vector<uint8_t> stream = encodePicture(rgb.data(), c.width, c.height, options);
  ASSERT_FALSE(stream.empty());
  const std::vector<uint8_t> out = decodeRgb(stream, c.width, c.height);
  int worst = 0;
  for (size_t i = 0; i < rgb.size(); ++i) worst = std::max(worst, std::abs(int(out[i]) - int(rgb[i])));
  EXPECT_LE(worst, 2) << c.width << "x" << c.height << " mode " << c.mode;
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip,
                         ::testing::Values(SizeCase{1, 1, 0}, SizeCase{2, 2, 1}, SizeCase{5, 3, 0},
                                           SizeCase{5, 3, 1}, SizeCase{3, 5, 1}, SizeCase{2, 8, 0},
                                           SizeCase{64, 1, 1}, SizeCase{37, 200, 1}, SizeCase{300, 17, 0},
                                           SizeCase{64, 64, 0}, SizeCase{64, 64, 1}, SizeCase{256, 256, 1},
                                           SizeCase{100, 300, 1}));

TEST(RateControl, FillsTheBudgetAndMoreBytesGiveMoreQuality) {
  const int side = 128;
  const std::vector<uint8_t> rgb = testPicture(side, side);
  double previous = 0;
  for (size_t budget : {3000, 6000, 12000}) {
    for (uint32_t mode : {0u, 1u}) {
      EncodeOptions options;
      options.mode = mode;
      options.baseSide = 32;
      options.targetBytes = budget;
      const std::vector<uint8_t> stream = encodePicture(rgb.data(), side, side, options);
      EXPECT_LE(stream.size(), budget);
      EXPECT_GE(stream.size(), budget * 9 / 10) << "budget " << budget << " mode " << mode;
      const double quality = psnr(rgb, decodeRgb(stream, side, side));
      if (mode == 0) {
        EXPECT_GT(quality, previous + 1.0) << "budget " << budget;
        previous = quality;
      }
    }
  }
}

TEST(RateControl, SameInputGivesTheSameBytes) {
  const std::vector<uint8_t> rgb = testPicture(96, 64);
  EncodeOptions options;
  options.targetBytes = 4000;
  EXPECT_EQ(encodePicture(rgb.data(), 96, 64, options), encodePicture(rgb.data(), 96, 64, options));
}

TEST(Encoder, RefusesSizesOutOfBounds) {
  const uint8_t pixel[3] = {1, 2, 3};
  EncodeOptions options;
  EXPECT_TRUE(encodePicture(pixel, 0, 1, options).empty());
  EXPECT_TRUE(encodePicture(pixel, 1, 8193, options).empty());
  EXPECT_TRUE(encodePlanes({{1.0f}}, 1, 1, 0, options).empty());  // layout 0 needs three planes
}

struct PlaneLayoutCase {
  uint32_t layout;
  size_t planes;
};

class PlaneLayouts : public ::testing::TestWithParam<PlaneLayoutCase> {};

// Planes coded as they are (flag bit 0 clear) come back byte for byte in the
// stored order.
TEST_P(PlaneLayouts, PlanesComeBackAsStored) {
  const PlaneLayoutCase &c = GetParam();
  const int width = 19, height = 11;
  std::vector<std::vector<float>> planes(c.planes, std::vector<float>(width * height));
  for (size_t p = 0; p < c.planes; ++p)
    for (int i = 0; i < width * height; ++i) planes[p][i] = float((i * (p + 3) + 17 * p) % 256);
  EncodeOptions options;
  options.finestScale = 4.0f;
  const std::vector<uint8_t> stream = encodePlanes(planes, width, height, c.layout, options);
  ASSERT_FALSE(stream.empty());
  PictureDecoder *d = createPictureDecoder();
  const int bytes = pictureLayoutBytesPerPixel(pictureOutputLayout(d, c.layout));
  std::vector<uint8_t> out(size_t(width) * height * bytes);
  ASSERT_TRUE(decodePicture(d, stream.data(), stream.size(), out.data(), out.size()))
      << pictureDecoderError(d);
  destroyPictureDecoder(d);
  // Stored layouts 0 and 2 write planes 0, 1, 2 (and 3); 6 plane 0; 7 planes 0 and 3.
  for (int i = 0; i < width * height; ++i)
    for (size_t p = 0; p < c.planes; ++p)
      EXPECT_NEAR(out[size_t(i) * bytes + p], planes[p][i], 1.0) << "pixel " << i << " plane " << p;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlaneLayouts,
                         ::testing::Values(PlaneLayoutCase{0, 3}, PlaneLayoutCase{2, 4},
                                           PlaneLayoutCase{6, 1}, PlaneLayoutCase{7, 2}));

}  // namespace

// Decoders keep the buffers earlier decoders gave back; a decode must not
// depend on what an earlier picture left in them.
TEST(Decoder, ReusedBuffersLeaveNoTrace) {
  EncodeOptions options;
  options.baseSide = 32;
  const std::vector<uint8_t> large = testPicture(512, 512);
  const std::vector<uint8_t> largeStream = encodePicture(large.data(), 512, 512, options);
  for (const SizeCase &c : {SizeCase{256, 256, 1}, SizeCase{300, 17, 0}, SizeCase{37, 200, 1}}) {
    const std::vector<uint8_t> rgb = testPicture(c.width, c.height);
    options.mode = c.mode;
    const std::vector<uint8_t> stream = encodePicture(rgb.data(), c.width, c.height, options);
    const std::vector<uint8_t> first = decodeRgb(stream, c.width, c.height);
    decodeRgb(largeStream, 512, 512);  // fills the kept buffers with another picture
    EXPECT_EQ(decodeRgb(stream, c.width, c.height), first) << c.width << "x" << c.height;
  }
}
