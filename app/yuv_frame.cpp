// RGBA to YUV 4:2:0 with the integer BT.601 limited-range weights (Y 16-235,
// U and V 16-240 around 128). The loops are plain so that the compiler turns
// them into vector code (this file is built at -O3): about 0.4 ms a frame at
// 800 x 600 instead of 1 ms.
#include "app/yuv_frame.h"

namespace {

void lumaRow(const uint8_t *__restrict rgba, size_t width, uint8_t *__restrict y) {
  for (size_t i = 0; i < width; ++i) {
    const uint8_t *p = rgba + 4 * i;
    y[i] = static_cast<uint8_t>(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16);
  }
}

// r, g and b are sums of 2^shift pixels. The bias keeps every sum positive,
// so the shift rounds the same way whatever the colour.
inline uint8_t blueDifference(int r, int g, int b, int shift) {
  return static_cast<uint8_t>((-38 * r - 74 * g + 112 * b + ((128 * 256 + 128) << shift)) >> (8 + shift));
}
inline uint8_t redDifference(int r, int g, int b, int shift) {
  return static_cast<uint8_t>((112 * r - 94 * g - 18 * b + ((128 * 256 + 128) << shift)) >> (8 + shift));
}

// The chroma of `pairs` 2 x 2 blocks of rows a and b.
void chromaRow(const uint8_t *__restrict a, const uint8_t *__restrict b, size_t pairs, uint8_t *__restrict u,
               uint8_t *__restrict v) {
  for (size_t i = 0; i < pairs; ++i) {
    const uint8_t *p = a + 8 * i, *q = b + 8 * i;
    int r = p[0] + p[4] + q[0] + q[4], g = p[1] + p[5] + q[1] + q[5], bl = p[2] + p[6] + q[2] + q[6];
    u[i] = blueDifference(r, g, bl, 2);
    v[i] = redDifference(r, g, bl, 2);
  }
}

}  // namespace

size_t i420FrameSize(int width, int height) {
  size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  return w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
}

void rgbaToI420(const uint8_t *rgba, int width, int height, uint8_t *out) {
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
  uint8_t *yPlane = out, *uPlane = out + w * h, *vPlane = uPlane + cw * ch;
  for (size_t cy = 0; cy < ch; ++cy) {
    // Output rows 2cy and 2cy + 1 are source rows counted from the bottom. An
    // odd height's last row pairs with itself, so every block still sums four
    // pixels (an odd width's last column two).
    const size_t top = 2 * cy;
    const uint8_t *row0 = rgba + (h - 1 - top) * w * 4;
    const uint8_t *row1 = top + 1 < h ? row0 - w * 4 : row0;
    uint8_t *u = uPlane + cy * cw, *v = vPlane + cy * cw;
    lumaRow(row0, w, yPlane + top * w);
    if (top + 1 < h) lumaRow(row1, w, yPlane + (top + 1) * w);
    chromaRow(row0, row1, w / 2, u, v);
    if (w % 2) {
      const uint8_t *p = row0 + 4 * (w - 1), *q = row1 + 4 * (w - 1);
      int r = p[0] + q[0], g = p[1] + q[1], bl = p[2] + q[2];
      u[cw - 1] = blueDifference(r, g, bl, 1);
      v[cw - 1] = redDifference(r, g, bl, 1);
    }
  }
}
