// The capture's RGBA to YUV 4:2:0 conversion: colours against the BT.601
// limited-range table, the row order, the chroma averaging and odd sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/yuv_frame.h"

namespace {

struct Rgb {
  int r, g, b;
};

// A width x height RGBA frame (bottom row first) from a colour function of
// (x, row counted from the top).
template <typename F>
std::vector<uint8_t> frame(int width, int height, F colourAt) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int top = 0; top < height; ++top)
    for (int x = 0; x < width; ++x) {
      Rgb c = colourAt(x, top);
      uint8_t *p = &rgba[(static_cast<size_t>(height - 1 - top) * width + x) * 4];
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b), p[3] = 255;
    }
  return rgba;
}

// Converts into a buffer with guard bytes after the frame, and checks them.
std::vector<uint8_t> convert(const std::vector<uint8_t> &rgba, int width, int height) {
  const size_t size = i420FrameSize(width, height);
  std::vector<uint8_t> out(size + 16, 0xA5);
  rgbaToI420(rgba.data(), width, height, out.data());
  for (size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xA5) << "wrote past the frame";
  out.resize(size);
  return out;
}

}  // namespace

TEST(YuvFrame, SolidColoursMatchTheBt601Table) {
  // Y, U, V of BT.601 in limited range, within one step of rounding; sizes
  // even and odd in both directions.
  struct Case {
    Rgb rgb;
    int y, u, v;
  } cases[] = {{{0, 0, 0}, 16, 128, 128},   {{255, 255, 255}, 235, 128, 128},
               {{255, 0, 0}, 81, 90, 240},  {{0, 255, 0}, 145, 54, 34},
               {{0, 0, 255}, 41, 240, 110}, {{128, 128, 128}, 126, 128, 128}};
  struct Size {
    int w, h;
  } sizes[] = {{4, 2}, {3, 3}, {5, 4}, {2, 5}};
  for (const Size &s : sizes)
    for (const Case &c : cases) {
      std::vector<uint8_t> out = convert(frame(s.w, s.h, [&](int, int) { return c.rgb; }), s.w, s.h);
      const size_t luma = static_cast<size_t>(s.w) * s.h, chroma = (out.size() - luma) / 2;
      ASSERT_EQ(chroma, static_cast<size_t>((s.w + 1) / 2) * ((s.h + 1) / 2));
      for (size_t i = 0; i < out.size(); ++i) {
        int want = i < luma ? c.y : i < luma + chroma ? c.u : c.v;
        ASSERT_LE(std::abs(out[i] - want), 1) << s.w << "x" << s.h << " colour " << c.rgb.r << "," << c.rgb.g
                                              << "," << c.rgb.b << " byte " << i;
      }
    }
}

TEST(YuvFrame, TopRowFirstAndChromaAveragedOverEachBlock) {
  // 4 x 4: the top two rows white, the bottom two black; in the bottom-right
  // block two red and two blue pixels.
  auto colour = [](int x, int top) -> Rgb {
    if (top < 2) return {255, 255, 255};
    if (x >= 2) return x == 2 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    return {0, 0, 0};
  };
  std::vector<uint8_t> out = convert(frame(4, 4, colour), 4, 4);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(out[x], 235) << "the top row comes first";
    EXPECT_EQ(out[12 + x], x < 2 ? 16 : x == 2 ? 82 : 41);
  }
  const uint8_t *u = &out[16], *v = &out[20];
  EXPECT_EQ(u[0], 128);
  EXPECT_EQ(v[0], 128);
  // The average of red and blue (127.5, 0, 127.5): U 165, V 175.
  EXPECT_NEAR(u[3], 165, 1);
  EXPECT_NEAR(v[3], 175, 1);
  EXPECT_EQ(u[2], 128);
}
