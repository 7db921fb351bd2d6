// Deterministic test pictures for the codec tests: smooth gradients, a hard
// edge and some fine texture, so every band of the wavelet has work to do.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> testPicture(int width, int height) {
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
      const double u = double(x) / width, v = double(y) / height;
      const bool inside =
          (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) < width * height / 16;
      p[0] = uint8_t(inside ? 230 : 40 + 150 * u);
      p[1] = uint8_t(128 + 90 * std::sin(12 * u) * std::cos(9 * v));
      p[2] = uint8_t(((x * 7 + y * 13) % 32) * 3 + 100 * v);
    }
  return rgb;
}

inline double psnr(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  if (sum == 0) return 99.0;
  return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}
