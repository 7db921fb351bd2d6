// Inverse LeGall 5/3 (symmetric boundary) and level building. The columns are
// lifted a whole row of samples at a time, the rows one float at a time, with
// the same code and so the same arithmetic per sample.
#include "assets/picture_codec/wavelet.h"

#include <algorithm>
#include <cstring>

#include "assets/picture_codec/level_coefficients.h"

namespace {

// The lifting over `n` samples of `width` lanes each; kLanes fixes the lane
// count at compile time (0: `width` at run time) so a row, one lane wide, gets
// a loop of its own without a different line of arithmetic.
template <uint32_t kLanes>
void inverseLift(float *rows, uint32_t n, uint32_t runtimeWidth) {
  if (n < 2) return;
  const uint32_t width = kLanes ? kLanes : runtimeWidth;
  auto row = [=](uint32_t i) { return rows + size_t(i) * width; };
  for (uint32_t i = 2; i + 2 <= n; i += 2) {
    float *x = row(i);
    const float *l = row(i - 1);
    const float *r = row(i + 1);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] - (l[c] + r[c]) * 0.25f;
  }
  {
    float *x = row(0);
    const float *r = row(1);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] - r[c] * 0.5f;
  }
  for (uint32_t i = 1; i + 3 <= n; i += 2) {
    float *x = row(i);
    const float *l = row(i - 1);
    const float *r = row(i + 1);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] + (l[c] + r[c]) * 0.5f;
  }
  {
    float *x = row(n - 1);
    const float *l = row(n - 2);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] + l[c];
  }
}

}  // namespace

void inverseTransform2D(float *picture, uint32_t s) {
  inverseLift<0>(picture, s, s);
  // A row is a line of samples one float wide.
  for (uint32_t y = 0; y < s; ++y) inverseLift<1>(picture + size_t(y) * s, s, 1);
}

float dequantise(uint32_t coefficient, float v) {
  // Negation is a flip of the float's sign bit, taken straight from the coefficient's.
  const float magnitude = float(coefficient & ~kCoefficientSign) * v;
  uint32_t bits;
  std::memcpy(&bits, &magnitude, 4);
  bits ^= coefficient & kCoefficientSign;
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

void buildLevel(const float *old, size_t oldStride, uint32_t s, const std::vector<uint32_t> &coefficients,
                float v, float *out) {
  const uint32_t half = s / 2;
  for (uint32_t y = 0; y < half; ++y)
    for (uint32_t x = 0; x < half; ++x) out[size_t(2 * y) * s + 2 * x] = old[y * oldStride + x];

  // The coefficients run down the odd columns (pairs for the even rows, then
  // singles for the odd rows); a few columns are filled at a time so the
  // writes stay within a few cache lines per row.
  constexpr uint32_t kColumns = 8;
  const bool present = !coefficients.empty();
  const uint32_t *pairs = coefficients.data();
  // Without coefficients there is no array to point into (data() is null).
  const uint32_t *singles = present ? pairs + size_t(half) * s : nullptr;
  for (uint32_t j0 = 0; j0 < half; j0 += kColumns) {
    const uint32_t j1 = std::min(half, j0 + kColumns);
    for (uint32_t i = 0; i < half; ++i) {
      float *even = out + size_t(2 * i) * s;
      float *odd = even + s;
      for (uint32_t j = j0; j < j1; ++j) {
        const size_t column = size_t(j) * half + i;  // j-th odd column, i-th row pair
        even[2 * j + 1] = present ? dequantise(pairs[2 * column], v) : 0.0f;
        odd[2 * j] = present ? dequantise(pairs[2 * column + 1], v) : 0.0f;
        odd[2 * j + 1] = present ? dequantise(singles[column], v) : 0.0f;
      }
    }
  }
  inverseTransform2D(out, s);
}
