// Hand-made picture streams that pin the decoder's rules: dequantisation of a
// 1 x 1 picture, the output layouts and the colour conversion, level skipping,
// mode-1 blocks, cropping, the strips of pictures that are not square, and the
// errors for streams whose header or lengths cannot be right.
#include <gtest/gtest.h>

#include "assets/picture_codec/picture_codec.h"
#include "tests/codec/stream_builder.h"

namespace {

// Lets std::unique_ptr release a decoder through destroyPictureDecoder, so one made by makeDecoder
// is still freed when a failed ASSERT leaves the test early.
struct DecoderDeleter {
  void operator()(PictureDecoder *d) const { destroyPictureDecoder(d); }
};
using Decoder = std::unique_ptr<PictureDecoder, DecoderDeleter>;
Decoder makeDecoder() { return Decoder(createPictureDecoder()); }

// A plane of side 1: one level of side 1 holding m / scale (negative when asked).
void dcPlane(StreamBuilder &s, float scale, uint32_t m, bool negative = false) {
  squarePlane(s, 1, [&](StreamBuilder &p) {
    // The two ones are the pyramid's side and the number of levels the callback writes. A side of
    // 1 is complete after its DC level, so the plane's single value is m / scale.
    pyramidMode0(p, 1, 1, [&](StreamBuilder &l) { dcLevel(l, scale, m, negative); });
  });
}

// Plane value v (a whole number 0..255) of a 1 x 1 picture.
void valuePlane(StreamBuilder &s, uint32_t v) { dcPlane(s, 1.0f, v); }

// Decodes into a buffer prefilled with 0xEE, so a byte the decoder leaves unwritten shows up in
// the caller's comparison. The check is an EXPECT, so after a failed decode the buffer is still
// returned and the decoder's message is printed.
std::vector<uint8_t> decodeAll(PictureDecoder *d, const std::vector<uint8_t> &stream, size_t outSize) {
  std::vector<uint8_t> out(outSize, 0xEE);
  EXPECT_TRUE(decodePicture(d, stream.data(), stream.size(), out.data(), out.size()))
      << pictureDecoderError(d);
  return out;
}

TEST(PictureStreams, OnePixelPictureIsTheDequantisedCoefficient) {
  StreamBuilder s;
  // Layout 0 takes three planes, and the clear flag bit makes them go out as they are, without the
  // luminance conversion.
  pictureHeader(s, 1, 1, 0, 0);
  dcPlane(s, 0.5f, 20);   // 20 * 2
  dcPlane(s, 1.0f, 100);  // 100
  dcPlane(s, 0.25f, 50);  // 50 * 4
  Decoder d = makeDecoder();
  EXPECT_EQ(decodeAll(d.get(), s.bytes, 3), (std::vector<uint8_t>{40, 100, 200}));
  // The float plane can still be read after the decode. Index 2 is the third plane written: 50 /
  // 0.25 = 200.
  EXPECT_FLOAT_EQ(decodedPlane(d.get(), 2)[0], 200.0f);
}

// One row of the layout table: the layout in the stream's header, the decoder options (a depth of
// 0 keeps the stored depth), the layout the decoder should then report, and the bytes of the
// single pixel in that layout.
struct LayoutCase {
  uint32_t stored;
  bool swap, force;
  int depth;
  int expectedLayout;
  std::vector<uint8_t> expected;
};

class OutputLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Planes 40, 100, 200 and alpha 150 of a 1 x 1 picture, flag bit 0 clear.
TEST_P(OutputLayouts, MapsStoredLayoutAndOptions) {
  const LayoutCase &c = GetParam();
  const uint32_t values[4] = {40, 100, 200, 150};
  StreamBuilder s;
  pictureHeader(s, 1, 1, c.stored, 0);
  // The stream must hold just the planes its layout calls for: 6 has plane 0, 7 adds alpha as
  // plane 3, 2 and 5 have all four, and the rest have three. Layout 1 is among the latter although
  // its pixel takes four bytes; the fourth comes out as 0.
  const std::vector<int> planes = c.stored == 6                      ? std::vector<int>{0}
                                  : c.stored == 7                    ? std::vector<int>{0, 3}
                                  : (c.stored == 2 || c.stored == 5) ? std::vector<int>{0, 1, 2, 3}
                                                                     : std::vector<int>{0, 1, 2};
  for (int p : planes) valuePlane(s, values[p]);
  Decoder d = makeDecoder();
  // Force is set before swap because turning swap on clears it. Setting swap to false leaves it
  // standing, which the rows with force rely on.
  if (c.force) setForceRedGreenBlue(d.get(), true);
  setSwapRedBlue(d.get(), c.swap);
  ASSERT_TRUE(setOutputDepth(d.get(), c.depth));
  // The layout is asked for before decoding, as a caller must do to size its buffer; the bytes per
  // pixel it implies have to match the row's expected bytes.
  const int layout = pictureOutputLayout(d.get(), c.stored);
  EXPECT_EQ(layout, c.expectedLayout);
  EXPECT_EQ(size_t(pictureLayoutBytesPerPixel(layout)), c.expected.size());
  EXPECT_EQ(decodeAll(d.get(), s.bytes, c.expected.size()), c.expected);
}

// The 16-bit pixels are stored low byte first. In the 5-5-5 row, 5 << 10 | 12 << 5 | 25 = 0x1599,
// written as 0x99, 0x15; alpha adds 0x8000 and gives 0x9599. The 5-6-5 row is 5 << 11 | 25 << 5 |
// 25 = 0x2B39. The rows for layouts 6 and 7 show that grey pictures ignore both swap and depth.
INSTANTIATE_TEST_SUITE_P(Table, OutputLayouts,
                         ::testing::Values(LayoutCase{0, false, false, 0, 0, {40, 100, 200}},
                                           LayoutCase{0, true, false, 0, 3, {200, 100, 40}},
                                           LayoutCase{3, false, false, 0, 3, {200, 100, 40}},
                                           LayoutCase{3, false, true, 0, 0, {40, 100, 200}},
                                           LayoutCase{1, false, false, 0, 1, {40, 100, 200, 0}},
                                           LayoutCase{5, false, false, 0, 5, {200, 100, 40, 150}},
                                           LayoutCase{0, false, false, 24, 3, {200, 100, 40}},
                                           LayoutCase{0, false, true, 24, 0, {40, 100, 200}},
                                           LayoutCase{0, true, false, 32, 4, {200, 100, 40, 0}},
                                           LayoutCase{0, false, false, 32, 1, {40, 100, 200, 0}},
                                           LayoutCase{2, true, false, 32, 5, {200, 100, 40, 150}},
                                           LayoutCase{2, false, false, 32, 2, {40, 100, 200, 150}},
                                           LayoutCase{2, true, false, 24, 3, {200, 100, 40}},
                                           LayoutCase{6, true, false, 24, 6, {40}},
                                           LayoutCase{7, true, false, 32, 7, {40, 150}},
                                           // 5-5-5: 40>>3 = 5, 100>>3 = 12, 200>>3 = 25.
                                           LayoutCase{0, false, false, 15, 8, {0x99, 0x15}},
                                           // 5-6-5: 100>>2 = 25 in the middle.
                                           LayoutCase{0, true, false, 16, 9, {0x39, 0x2B}},
                                           // 1-5-5-5 with alpha 150 >= 128 on top.
                                           LayoutCase{2, false, false, 16, 10, {0x99, 0x95}}));

// One decoder is used throughout because the order of the calls is what is tested: force turns
// stored layout 3 into 0, swap then turns 0 into 3, and switching swap off again does not bring
// force back.
TEST(PictureStreams, SwapClearsForceAndDepthsAreChecked) {
  Decoder d = makeDecoder();
  setForceRedGreenBlue(d.get(), true);
  EXPECT_EQ(pictureOutputLayout(d.get(), 3), 0);
  setSwapRedBlue(d.get(), true);
  EXPECT_EQ(pictureOutputLayout(d.get(), 0), 3);
  setSwapRedBlue(d.get(), false);
  EXPECT_EQ(pictureOutputLayout(d.get(), 3), 3);  // the force flag stayed cleared
  // An unsupported depth is reported through the return value, so callers have to check it.
  EXPECT_FALSE(setOutputDepth(d.get(), 8));
  EXPECT_TRUE(setOutputDepth(d.get(), 24));
}

// The three plane values of one pixel, luminance and then the red and blue differences, with the
// expected bytes in blue, green, red order.
struct ConversionCase {
  int y, dr, db;
  std::vector<uint8_t> bgr;
};

class LuminanceConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(LuminanceConversion, TruncatesThenClamps) {
  const ConversionCase &c = GetParam();
  StreamBuilder s;
  // Flag bit 0 is set here, which makes the decoder read the planes as luminance and differences
  // instead of colours.
  pictureHeader(s, 1, 1, 0, 1);
  // A coefficient is coded as a magnitude and a separate sign, so a negative value is split: -30
  // becomes 30 with the negative flag.
  for (int v : {c.y, c.dr, c.db}) dcPlane(s, 1.0f, uint32_t(std::abs(v)), v < 0);
  Decoder d = makeDecoder();
  // Swap turns stored layout 0 into blue, green, red, the order in which the table lists its
  // bytes.
  setSwapRedBlue(d.get(), true);
  setOutputDepth(d.get(), 0);
  EXPECT_EQ(decodeAll(d.get(), s.bytes, 3), c.bgr);
}

// Red is y + dr and blue is y + db, so the first row gives 100 + 20 = 120 and 100 - 30 = 70. Its
// green tells truncation from rounding, since 95.64 would round to 96.
INSTANTIATE_TEST_SUITE_P(Table, LuminanceConversion,
                         ::testing::Values(
                             // green = 100 - 0.509 * 20 - 0.194 * -30 = 95.64, truncated to 95.
                             ConversionCase{100, 20, -30, {70, 95, 120}},
                             // The shipped frames' luminance runs a little past 0 and 255.
                             ConversionCase{263, 0, 0, {255, 255, 255}}, ConversionCase{-11, 0, 0, {0, 0, 0}},
                             // red -6 and green about -71 clamp to 0, blue 289 to 255.
                             ConversionCase{-11, 5, 300, {255, 0, 0}}));

// Levels 1, 2 and 4 where 2 and 4 carry no coefficients: a constant square.
void constantPyramid(StreamBuilder &p, uint32_t value) {
  pyramidMode0(p, 4, 3, [&](StreamBuilder &l) {
    dcLevel(l, 1.0f, value);
    // A count of 0 is accepted in place of the level's full count and means that all its details
    // are zero.
    levelSection(l, 1.0f, 2, 0, 0, "");
    levelSection(l, 1.0f, 4, 3 * 4, 0, "");  // K = 0 contributes zeros too
  });
}

TEST(PictureStreams, FivebyThreePlaneIsDecodedAsEightByFourAndCropped) {
  // 8 x 4 is wider than tall: two squares of side 4, for columns 0..3 and 4..7.
  StreamBuilder s;
  // The header and the plane head carry the real size, 5 x 3, while the shape head inside carries
  // the size rounded up to powers of two, 8 x 4. The squares are coded for the larger one.
  pictureHeader(s, 5, 3, 6, 0);
  s.section([](StreamBuilder &plane) {
    plane.u32(5).u32(3).section([](StreamBuilder &shape) {
      shape.u32(8).u32(4);
      shape.section([](StreamBuilder &p) { constantPyramid(p, 10); });
      shape.section([](StreamBuilder &p) { constantPyramid(p, 20); });
    });
  });
  Decoder d = makeDecoder();
  std::vector<uint8_t> expected;
  // Column 4 is the first column of the second square, hence the single 20 in each row. Columns 5
  // to 7 and row 3 are cropped away.
  for (int row = 0; row < 3; ++row) expected.insert(expected.end(), {10, 10, 10, 10, 20});
  EXPECT_EQ(decodeAll(d.get(), s.bytes, 15), expected);
}

// A 4 x 4 square with every value different: DC 100, three level-2 details of
// +-10 and twelve level-4 details of +-5.
void texturedPyramid(StreamBuilder &p, uint32_t dc) {
  pyramidMode0(p, 4, 3, [&](StreamBuilder &l) {
    dcLevel(l, 1.0f, dc);
    // One bit plane gives magnitudes of 1, so the scale sets the step: 1 / 0.1 = 10. After the
    // five bits of the run parameter, each pair is a found coefficient and its sign, 1 for
    // negative: +10, -10, +10.
    levelSection(l, 0.1f, 2, 3, 1, "00000 10 11 10");
    levelSection(l, 0.2f, 4, 12, 1, "00000 10 11 11 10 10 10 11 10 11 11 10 10");
  });
}

// Returns plane 0 as floats, before it is turned into bytes. The output buffer has one byte per
// pixel, so the stream must have grey layout 6.
std::vector<float> decodePlane(const std::vector<uint8_t> &stream) {
  Decoder d = makeDecoder();
  PictureHeader header;
  EXPECT_TRUE(readPictureHeader(stream.data(), stream.size(), header));
  std::vector<uint8_t> out(size_t(header.width) * header.height);
  EXPECT_TRUE(decodePicture(d.get(), stream.data(), stream.size(), out.data(), out.size()))
      << pictureDecoderError(d.get());
  const float *plane = decodedPlane(d.get(), 0);
  EXPECT_NE(plane, nullptr);
  // The plane is copied out while the decoder is alive, because d is destroyed on return. A null
  // plane gives an empty vector, which the size check in StripsBecomeBands then catches.
  return plane ? std::vector<float>(plane, plane + out.size()) : std::vector<float>();
}

// Gives the reference for the strip test: the same pyramid decoded as a plain 4 x 4 picture, where
// no strips are rearranged.
std::vector<float> decodeSquare(uint32_t dc) {
  StreamBuilder s;
  pictureHeader(s, 4, 4, 6, 0);
  squarePlane(s, 4, [dc](StreamBuilder &p) { texturedPyramid(p, dc); });
  return decodePlane(s.bytes);
}

// Both sides are powers of two and width * height is 16 * squares, since the coded squares have
// side 4. For example, 1 x 16 fills one square and 16 x 2 fills two.
struct ShapeCase {
  uint32_t width, height;
  int squares;
};

class NonSquareShapes : public ::testing::TestWithParam<ShapeCase> {};

// The strips of the square(s) land in the bands of the picture: vertical
// strips of a tall picture become row bands, horizontal strips of a wide one
// column bands; a second square fills the second half of the long side.
TEST_P(NonSquareShapes, StripsBecomeBands) {
  const ShapeCase &c = GetParam();
  // Different DC values make the two squares distinguishable, so squares placed in the wrong half
  // would fail.
  const uint32_t dcs[2] = {100, 50};
  StreamBuilder s;
  pictureHeader(s, c.width, c.height, 6, 0);
  s.section([&](StreamBuilder &plane) {
    plane.u32(c.width).u32(c.height).section([&](StreamBuilder &shape) {
      shape.u32(c.width).u32(c.height);
      for (int k = 0; k < c.squares; ++k)
        shape.section([&](StreamBuilder &p) { texturedPyramid(p, dcs[k]); });
    });
  });
  const std::vector<float> out = decodePlane(s.bytes);
  ASSERT_EQ(out.size(), size_t(c.width) * c.height);
  const bool tall = c.width < c.height;
  // A strip is as wide as the picture's short side and four values long, so a square yields 4 /
  // stripWidth strips laid end to end along the long side.
  const uint32_t stripWidth = tall ? c.width : c.height, longSide = tall ? c.height : c.width;
  for (int k = 0; k < c.squares; ++k) {
    const std::vector<float> square = decodeSquare(dcs[k]);
    for (uint32_t strip = 0; strip < 4 / stripWidth; ++strip)
      for (uint32_t along = 0; along < 4; ++along)
        for (uint32_t across = 0; across < stripWidth; ++across) {
          // For 16 x 2, the last value of strip 1 in square 1 lies at 1 * 16 / 2 + 1 * 4 + 3 = 15,
          // the last column.
          const uint32_t position = k * longSide / 2 + strip * 4 + along;  // along the long side
          const float got = tall ? out[position * c.width + across] : out[across * c.width + position];
          // A tall picture takes its strips from the square's columns, a wide one from its rows.
          // For 2 x 8 at strip 1, along 1, across 1, out[5 * 2 + 1] must equal square[1 * 4 + 2 +
          // 1].
          const float want = tall ? square[along * 4 + strip * stripWidth + across]
                                  : square[(strip * stripWidth + across) * 4 + along];
          // Exact float equality is wanted: the strips are moved, not recomputed.
          EXPECT_EQ(got, want) << "square " << k << " strip " << strip << " at " << along << "," << across;
        }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NonSquareShapes,
                         ::testing::Values(ShapeCase{2, 8, 1}, ShapeCase{8, 2, 1}, ShapeCase{4, 8, 2},
                                           ShapeCase{8, 4, 2}, ShapeCase{1, 16, 1}, ShapeCase{16, 2, 2}));

TEST(PictureStreams, LevelsThatDoNotDoubleTheSideAreSkipped) {
  StreamBuilder s;
  pictureHeader(s, 2, 2, 6, 0);
  squarePlane(s, 2, [](StreamBuilder &p) {
    // The level count of 4 includes the two sections that get skipped. If either were applied, the
    // DC of 10 would not come out unchanged in all four pixels.
    pyramidMode0(p, 2, 4, [](StreamBuilder &l) {
      dcLevel(l, 1.0f, 10);
      levelSection(l, 1.0f, 4, 12, 1, "00000 10");  // side 4 after side 1: skipped
      dcLevel(l, 1.0f, 99);                         // side 1 again: skipped
      levelSection(l, 1.0f, 2, 0, 0, "");
    });
  });
  Decoder d = makeDecoder();
  EXPECT_EQ(decodeAll(d.get(), s.bytes, 4), (std::vector<uint8_t>{10, 10, 10, 10}));
}

TEST(PictureStreams, ModeOneBuildsEachBlockOnItsOwn) {
  // N = 4, c = 2: a base pyramid of side 2 (all 8), then four blocks of side 2
  // in row-major order, each with one detail of magnitude 4 (scale 0.25).
  StreamBuilder s;
  pictureHeader(s, 4, 4, 6, 0);
  squarePlane(s, 4, [](StreamBuilder &p) {
    p.u32(1).u32(4).u32(2);
    // The last number of this head is the base pyramid's level count, matching the sides 1 and 2
    // that follow.
    p.f32(1.0f).u32(2).u32(0).u32(2);
    dcLevel(p, 1.0f, 8);
    levelSection(p, 1.0f, 2, 0, 0, "");
    levelSection(p, 0.25f, 2, 3, 1, "00000 10 0 110");   // +4 at (0, 1)
    levelSection(p, 0.25f, 2, 3, 1, "00000 0 100 110");  // +4 at (1, 0)
    // The "0" passes the first detail and doubles the run to 2, so the next codeword carries one
    // run bit. "110" then passes one more detail and finds the third, positive. In the other three
    // blocks the closing "110" runs past the last detail and ends the pass.
    levelSection(p, 0.25f, 2, 3, 1, "00000 0 110");      // +4 at (1, 1)
    levelSection(p, 0.25f, 2, 3, 1, "00000 11 0 110");   // -4 at (0, 1)
  });
  // Each 2 x 2 block: columns x0 = p - d/2, x1 = d + x0, then the same on rows.
  Decoder d = makeDecoder();
  // The third block has p = 8 and its detail at (1, 1). The column step turns the detail row 0, 4
  // into -2, 2; the row step then gives 8 + 1 = 9 over 7 in the left column and 8 - 1 = 7 over 9
  // in the right.
  EXPECT_EQ(decodeAll(d.get(), s.bytes, 16), (std::vector<uint8_t>{6, 10, 6, 6,    //
                                                                   6, 10, 10, 10,  //
                                                                   9, 7, 10, 6,    //
                                                                   7, 9, 10, 6}));
}

// ---- Streams that cannot be right ----

std::vector<uint8_t> validGrey4x4() {
  StreamBuilder s;
  pictureHeader(s, 4, 4, 6, 0);
  squarePlane(s, 4, [](StreamBuilder &p) { texturedPyramid(p, 100); });
  return s.bytes;
}

// Overwrites four bytes in place, low byte first as the stream stores its numbers. There is no
// bounds check, so at + 4 must not exceed the size of b.
void putU32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The damage is applied to a fresh valid stream, and message is a piece of text that the decoder's
// error must contain.
struct ErrorCase {
  const char *what;
  std::function<void(std::vector<uint8_t> &)> damage;
  const char *message;
};

class MalformedHeaders : public ::testing::TestWithParam<ErrorCase> {};

// Offsets in validGrey4x4: header 0..19, plane length 20, plane w/h 24/28,
// shape length 32, shape pw/ph 36/40, square length 44, pyramid mode/N/c
// 48/52/56, base head 60..75, first level head at 76 (length, scale, side),
// its count/B/K at 88/92/96.
TEST_P(MalformedHeaders, FailWithAClearError) {
  std::vector<uint8_t> stream = validGrey4x4();
  GetParam().damage(stream);
  Decoder d = makeDecoder();
  // The decoder is told of 16 bytes, the size of the grey picture; the 8 behind them are guards
  // that must keep their 0xEE.
  std::vector<uint8_t> out(16 + 8, 0xEE);
  EXPECT_FALSE(decodePicture(d.get(), stream.data(), stream.size(), out.data(), 16)) << GetParam().what;
  EXPECT_NE(pictureDecoderError(d.get()).find(GetParam().message), std::string::npos)
      << GetParam().what << ": " << pictureDecoderError(d.get());
  // The error has to stay on one line.
  EXPECT_EQ(pictureDecoderError(d.get()).find('\n'), std::string::npos);
  for (size_t i = 16; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
}

// The plane length 0xFFFFFFF0 would wrap to 8 if added to its offset 24 in 32 bits, so the row
// needs a bounds check that does not overflow. The last row changes the layout to 0, which needs
// 48 bytes; the size error must come before the two absent planes are noticed.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedHeaders,
    ::testing::Values(ErrorCase{"short header", [](auto &b) { b.resize(12); }, "cut short"},
                      ErrorCase{"huge width", [](auto &b) { putU32(b, 4, 9000); }, "outside 1..8192"},
                      ErrorCase{"zero height", [](auto &b) { putU32(b, 8, 0); }, "outside 1..8192"},
                      ErrorCase{"layout 8", [](auto &b) { putU32(b, 12, 8); }, "unknown stored layout"},
                      ErrorCase{"plane length", [](auto &b) { putU32(b, 20, 0xFFFFFFF0u); }, "runs past"},
                      ErrorCase{"plane size", [](auto &b) { putU32(b, 24, 3); }, "plane of 3x4"},
                      ErrorCase{"shape length", [](auto &b) { putU32(b, 32, 4000); }, "runs past"},
                      ErrorCase{"shape size", [](auto &b) { putU32(b, 36, 8); }, "shape 8x4"},
                      ErrorCase{"pyramid mode", [](auto &b) { putU32(b, 48, 2); }, "unknown pyramid mode 2"},
                      ErrorCase{"pyramid side", [](auto &b) { putU32(b, 52, 8); }, "pyramid of side 8"},
                      ErrorCase{"mode 1 block side 1",
                                [](auto &b) {
                                  putU32(b, 48, 1);
                                  putU32(b, 56, 1);
                                },
                                "block side 1"},
                      ErrorCase{"mode 1 base too small",
                                [](auto &b) {
                                  // Blocks of side 2 are declared, but the stream's three levels
                                  // still lead to side 4, which is refused as a base.
                                  putU32(b, 48, 1);
                                  putU32(b, 56, 2);
                                },
                                "base pyramid reaches side 4"},
                      ErrorCase{"level count", [](auto &b) { putU32(b, 72, 2); }, "reaches side 2"},
                      ErrorCase{"too many levels", [](auto &b) { putU32(b, 72, 1000000); }, "cut short"},
                      ErrorCase{"level payload", [](auto &b) { putU32(b, 76, 5000); }, "runs past"},
                      ErrorCase{"level side", [](auto &b) { putU32(b, 84, 3); }, "not a power of two"},
                      ErrorCase{"level side too big", [](auto &b) { putU32(b, 84, 16384); },
                                "not a power of two"},
                      ErrorCase{"coefficient count", [](auto &b) { putU32(b, 88, 7); }, "has 7 coefficients"},
                      ErrorCase{"bit data length", [](auto &b) { putU32(b, 92, 64); }, "bit data runs past"},
                      ErrorCase{"bit planes", [](auto &b) { putU32(b, 96, 32); }, "32 bit planes"},
                      ErrorCase{"output too small", [](auto &b) { putU32(b, 12, 0); }, "too small"}),
    [](const ::testing::TestParamInfo<ErrorCase> &param) { return "case" + std::to_string(param.index); });

// The decoder reads the header and the plane sections and passes over
// whatever follows them; it tells how far the stream went, so a checker can
// refuse the rest.
TEST(PictureStreams, BytesAfterTheLastPlaneAreCountedNotDecoded) {
  const std::vector<uint8_t> stream = validGrey4x4();
  std::vector<uint8_t> longer = stream;
  longer.insert(longer.end(), 1000, 0xAB);
  Decoder d = makeDecoder();
  const std::vector<uint8_t> plain = decodeAll(d.get(), stream, 16);
  EXPECT_EQ(decodedStreamBytes(d.get()), stream.size());
  EXPECT_EQ(decodeAll(d.get(), longer, 16), plain);
  EXPECT_EQ(decodedStreamBytes(d.get()), stream.size());
  // Thirty bytes end inside the plane head, after the 20-byte header and the plane's length. The
  // same decoder is kept so that its count from the successful decode must be reset to 0 by the
  // failure.
  longer.resize(30);
  std::vector<uint8_t> out(16);
  EXPECT_FALSE(decodePicture(d.get(), longer.data(), longer.size(), out.data(), out.size()));
  EXPECT_EQ(decodedStreamBytes(d.get()), 0u);
}

}  // namespace
