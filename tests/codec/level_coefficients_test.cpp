// The bit-plane rules of one level, on hand-written bit data: the run
// parameter, run doubling and halving, refinement order, and bit data that is
// short or whose runs overrun the level.
#include "assets/picture_codec/level_coefficients.h"

#include <gtest/gtest.h>

#include "tests/codec/stream_builder.h"

namespace {

// Decodes and returns the coefficients as signed integers.
std::vector<int64_t> decode(const std::string &bits, uint32_t count, uint32_t bitPlanes) {
  std::vector<uint8_t> data = bitData(bits);
  LevelCoefficients level;
  decodeLevelCoefficients(data.data(), data.size(), count, bitPlanes, level);
  std::vector<int64_t> values;
  for (uint32_t c : level.values) {
    int64_t m = c & ~kCoefficientSign;
    values.push_back((c & kCoefficientSign) ? -m : m);
  }
  return values;
}

struct LevelCase {
  const char *what;
  const char *bits;
  uint32_t count, bitPlanes;
  std::vector<int64_t> expected;
};

class LevelRules : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelRules, DecodesTheCoefficients) {
  const LevelCase &c = GetParam();
  EXPECT_EQ(decode(c.bits, c.count, c.bitPlanes), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    HandWritten, LevelRules,
    ::testing::Values(
        // k = 0: r = 1, b = 1. "1"+sign finds a coefficient with no run bits;
        // "0" passes one and doubles r (b = 2); "1" q(1 bit) sign; a zero with
        // r >= left ends the pass.
        LevelCase{"k=0 single runs", "00000 10 0 101 0", 4, 1, {1, 0, -1, 0}},
        // k = 2 (r = 4, b = 3): a codeword halves r to 2 (b = 2); from then on
        // codewords keep b = 2 and carry one run bit each.
        LevelCase{"b never below 2 after 3", "00010 1000 100 110 0 0", 8, 1, {1, 1, 0, 1, 0, 0, 0, 0}},
        // Zero runs double: r = 1, then 2, then 4 coefficients passed over.
        LevelCase{"runs double", "00000 0 0 0 10000", 8, 1, {0, 0, 0, 0, 0, 0, 0, 1}},
        // Coefficient 0 turns significant in plane 2 and reads no refinement
        // bit there; in plane 1 it reads "1" after coefficient 1 is found.
        LevelCase{"refined from the next plane on", "00000 10 0  00000 11 1", 2, 2, {3, -1}},
        // A plane with nothing left insignificant still reads its run parameter.
        LevelCase{"run parameter read with no run", "00000 10  00000 1", 1, 2, {3}},
        // K = 0 and count 0 contribute nothing, whatever the bits.
        LevelCase{"K = 0", "11111111", 5, 0, {0, 0, 0, 0, 0}}, LevelCase{"count 0", "11111111", 0, 3, {}},
        // A run past the last insignificant coefficient ends the pass.
        LevelCase{"codeword run past the end", "00011 1101 0", 3, 1, {0, 0, 0}},
        LevelCase{"zero run past the end", "00011 0", 3, 1, {0, 0, 0}},
        // Bit data shorter than its passes need reads as zeros.
        LevelCase{"short data", "00000 10", 4, 20, {1 << 19, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<LevelCase> &param) { return "case" + std::to_string(param.index); });

// A level of many planes over a large count with almost no data must end
// quickly: every pass past the data changes nothing.
TEST(LevelRules, ExhaustedDataEndsTheLevel) {
  const uint32_t count = 3 * 1024 * 1024;
  std::vector<int64_t> values = decode("00000 10", count, 31);
  ASSERT_EQ(values.size(), count);
  EXPECT_EQ(values[0], int64_t(1) << 30);
  EXPECT_EQ(values[count - 1], 0);
}

}  // namespace
