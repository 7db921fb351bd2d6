// Forward LeGall 5/3 with the symmetric boundary: odd samples minus half the
// sum of their even neighbours (the last one minus its left neighbour), then
// even samples plus a quarter of the sum of their odd neighbours (the first
// plus half of its right neighbour).
#include "tools/picture_encoder/forward_wavelet.h"

namespace {

// Lifts `n` samples where each sample is a row of `width` floats (columns side
// by side); kLanes fixes the width at compile time (0: `runtimeWidth`).
template <uint32_t kLanes>
void forwardLift(float *rows, uint32_t n, uint32_t runtimeWidth) {
  if (n < 2) return;
  const uint32_t width = kLanes ? kLanes : runtimeWidth;
  auto row = [rows, width](uint32_t i) { return rows + size_t(i) * width; };
  for (uint32_t i = 1; i + 3 <= n; i += 2) {
    float *x = row(i);
    const float *l = row(i - 1);
    const float *r = row(i + 1);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] - (l[c] + r[c]) * 0.5f;
  }
  {
    float *x = row(n - 1);
    const float *l = row(n - 2);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] - l[c];
  }
  for (uint32_t i = 2; i + 2 <= n; i += 2) {
    float *x = row(i);
    const float *l = row(i - 1);
    const float *r = row(i + 1);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] + (l[c] + r[c]) * 0.25f;
  }
  {
    float *x = row(0);
    const float *r = row(1);
    for (uint32_t c = 0; c < width; ++c) x[c] = x[c] + r[c] * 0.5f;
  }
}

}  // namespace

void forwardTransform2D(float *picture, uint32_t s) {
  // A row is a line of samples one float wide.
  for (uint32_t y = 0; y < s; ++y) forwardLift<1>(picture + size_t(y) * s, s, 1);
  forwardLift<0>(picture, s, s);
}

void splitLevel(const float *picture, uint32_t s, float *low, size_t lowStride, std::vector<float> &details) {
  auto at = [picture, s](uint32_t y, uint32_t x) { return picture[size_t(y) * s + x]; };
  for (uint32_t y = 0; y < s / 2; ++y)
    for (uint32_t x = 0; x < s / 2; ++x) low[y * lowStride + x] = at(2 * y, 2 * x);
  for (uint32_t x = 1; x < s; x += 2)
    for (uint32_t y = 0; y < s; y += 2) {
      details.push_back(at(y, x));
      details.push_back(at(y + 1, x - 1));
    }
  for (uint32_t x = 1; x < s; x += 2)
    for (uint32_t y = 1; y < s; y += 2) details.push_back(at(y, x));
}
