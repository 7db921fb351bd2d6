// Inverse LeGall 5/3 (symmetric boundary) and level building. The columns are
// lifted a whole row of samples at a time; the rows by transposing, lifting
// the columns and transposing back, which gives the same arithmetic per sample.
#include "assets/picture_codec/wavelet.h"

#include "assets/picture_codec/level_coefficients.h"

void inverseLiftColumns(float* rows, uint32_t n, uint32_t width) {
  if (n < 2) return;
  auto row = [rows, width](uint32_t i) { return rows + size_t(i) * width; };
  for (uint32_t i = 2; i + 2 <= n; i += 2) {
    float* x = row(i);
    const float* l = row(i - 1);
    const float* r = row(i + 1);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] - (l[c] + r[c]) * 0.25f;
  }
  {
    float* x = row(0);
    const float* r = row(1);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] - r[c] * 0.5f;
  }
  for (uint32_t i = 1; i + 3 <= n; i += 2) {
    float* x = row(i);
    const float* l = row(i - 1);
    const float* r = row(i + 1);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] + (l[c] + r[c]) * 0.5f;
  }
  {
    float* x = row(n - 1);
    const float* l = row(n - 2);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] + l[c];
  }
}

void transposeSquare(const float* in, float* out, uint32_t s) {
  constexpr uint32_t kTile = 16;
  for (uint32_t y0 = 0; y0 < s; y0 += kTile)
    for (uint32_t x0 = 0; x0 < s; x0 += kTile)
      for (uint32_t y = y0; y < y0 + kTile && y < s; ++y)
        for (uint32_t x = x0; x < x0 + kTile && x < s; ++x) out[size_t(x) * s + y] = in[size_t(y) * s + x];
}

void inverseTransform2D(float* picture, float* scratch, uint32_t s) {
  inverseLiftColumns(picture, s, s);
  transposeSquare(picture, scratch, s);
  inverseLiftColumns(scratch, s, s);
  transposeSquare(scratch, picture, s);
}

float dequantise(uint32_t coefficient, float v) {
  float value = float(coefficient & ~kCoefficientSign) * v;
  return (coefficient & kCoefficientSign) ? -value : value;
}

void buildLevel(const float* old, size_t oldStride, uint32_t s, const std::vector<uint32_t>& coefficients,
                float v, float* out, float* scratch) {
  const uint32_t half = s / 2;
  for (uint32_t y = 0; y < half; ++y)
    for (uint32_t x = 0; x < half; ++x) out[size_t(2 * y) * s + 2 * x] = old[y * oldStride + x];

  auto at = [out, s](uint32_t y, uint32_t x) -> float& { return out[size_t(y) * s + x]; };
  const bool present = !coefficients.empty();
  size_t next = 0;
  auto take = [&]() { return present ? dequantise(coefficients[next++], v) : 0.0f; };
  for (uint32_t x = 1; x < s; x += 2)
    for (uint32_t y = 0; y < s; y += 2) {
      at(y, x) = take();
      at(y + 1, x - 1) = take();
    }
  for (uint32_t x = 1; x < s; x += 2)
    for (uint32_t y = 1; y < s; y += 2) at(y, x) = take();

  inverseTransform2D(out, scratch, s);
}
