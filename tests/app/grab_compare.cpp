// grab_compare: compares window grabs (XWD files from xwd) with each other and
// with stills (PNG), for the tests that drive the real program under Xvfb.
//   grab_compare size GRAB                      prints WxH
//   grab_compare same A B                       exit 0 when every pixel is equal
//   grab_compare like GRAB STILL [X Y]          exit 0 when the still matches the grab's
//                                               rectangle at (X, Y) of the still's size,
//                                               allowing the rasterizer's small rounding
//                                               differences (as the reference stills do)
//   grab_compare black GRAB X Y W H             exit 0 when the rectangle is all black
//   grab_compare png GRAB OUT.png               writes the grab as PNG (to look at it)
// Files ending in .png are read as PNG, all others as XWD (24-bit true colour).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png_file.h"

namespace {

uint32_t bigEndian32(const uint8_t *p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

int shiftOf(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

bool readXwd(const std::string &path, PngPicture &picture, std::string &error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 100) {
    error = "too short for an XWD file";
    return false;
  }
  uint32_t h[25];
  for (int i = 0; i < 25; ++i) h[i] = bigEndian32(b.data() + 4 * i);
  const uint32_t headerSize = h[0], format = h[2], width = h[4], height = h[5], byteOrder = h[7],
                 bitsPerPixel = h[11], bytesPerLine = h[12], ncolors = h[19];
  const uint32_t masks[3] = {h[14], h[15], h[16]};
  if (h[1] != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
      width > 16384 || height > 16384) {
    error = "not a 24- or 32-bit true-colour XWD picture";
    return false;
  }
  const uint64_t offset = uint64_t{headerSize} + uint64_t{ncolors} * 12;
  if (bytesPerLine < width * (bitsPerPixel / 8) || offset + uint64_t{bytesPerLine} * height > b.size()) {
    error = "XWD picture data cut short";
    return false;
  }
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.channels = 3;
  picture.data.assign(static_cast<size_t>(width) * height * 3, 0);
  const int bytes = static_cast<int>(bitsPerPixel / 8);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t *p = b.data() + offset + uint64_t{y} * bytesPerLine + uint64_t{x} * bytes;
      uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) v |= uint32_t{p[i]} << (byteOrder == 0 ? 8 * i : 8 * (bytes - 1 - i));
      for (int c = 0; c < 3; ++c)
        picture.data[(static_cast<size_t>(y) * width + x) * 3 + c] =
            static_cast<uint8_t>((v & masks[c]) >> shiftOf(masks[c]));
    }
  return true;
}

PngPicture load(const std::string &path) {
  PngPicture picture;
  std::string error;
  const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
  if (!(png ? readPng(path, 3, picture, error) : readXwd(path, picture, error))) {
    std::fprintf(stderr, "grab_compare: %s: %s\n", path.c_str(), error.c_str());
    std::exit(2);
  }
  return picture;
}

const uint8_t *pixel(const PngPicture &p, int x, int y) {
  return p.data.data() + (static_cast<size_t>(y) * p.width + x) * 3;
}

int usage() {
  std::fprintf(stderr,
               "usage: grab_compare size GRAB | same A B | like GRAB STILL [X Y] | black GRAB X Y W H | png "
               "GRAB OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  const PngPicture a = load(argv[2]);
  if (mode == "size" && argc == 3) {
    std::printf("%dx%d\n", a.width, a.height);
    return 0;
  }
  if (mode == "same" && argc == 4) {
    const PngPicture b = load(argv[3]);
    if (a.width != b.width || a.height != b.height) {
      std::printf("sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
      return 1;
    }
    size_t differing = 0;
    for (size_t i = 0; i < a.data.size(); i += 3)
      if (!std::equal(a.data.begin() + i, a.data.begin() + i + 3, b.data.begin() + i)) ++differing;
    std::printf("%zu pixels differ\n", differing);
    return differing == 0 ? 0 : 1;
  }
  if (mode == "like" && (argc == 4 || argc == 6)) {
    const PngPicture still = load(argv[3]);
    const int x0 = argc == 6 ? std::atoi(argv[4]) : 0, y0 = argc == 6 ? std::atoi(argv[5]) : 0;
    if (x0 < 0 || y0 < 0 || x0 + still.width > a.width || y0 + still.height > a.height) {
      std::printf("the still (%dx%d) does not fit the grab (%dx%d) at %d,%d\n", still.width, still.height,
                  a.width, a.height, x0, y0);
      return 1;
    }
    std::vector<int> diffs;
    double sum = 0;
    for (int y = 0; y < still.height; ++y)
      for (int x = 0; x < still.width; ++x)
        for (int c = 0; c < 3; ++c) {
          diffs.push_back(std::abs(int(pixel(a, x0 + x, y0 + y)[c]) - int(pixel(still, x, y)[c])));
          sum += diffs.back();
        }
    const double mean = sum / static_cast<double>(diffs.size());
    std::nth_element(diffs.begin(), diffs.begin() + diffs.size() * 99 / 100, diffs.end());
    const int p99 = diffs[diffs.size() * 99 / 100];
    std::printf("mean difference %.3f, 99th percentile %d\n", mean, p99);
    return mean <= 2.0 && p99 <= 24 ? 0 : 1;
  }
  if (mode == "png" && argc == 4) {
    std::string error;
    if (writePng(argv[3], a, error)) return 0;
    std::fprintf(stderr, "grab_compare: %s\n", error.c_str());
    return 1;
  }
  if (mode == "black" && argc == 7) {
    const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), w = std::atoi(argv[5]),
              h = std::atoi(argv[6]);
    if (x0 < 0 || y0 < 0 || w < 0 || h < 0 || x0 + w > a.width || y0 + h > a.height) return usage();
    int lit = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (pixel(a, x, y)[0] | pixel(a, x, y)[1] | pixel(a, x, y)[2]) ++lit;
    std::printf("%d pixels are not black\n", lit);
    return lit == 0 ? 0 : 1;
  }
  return usage();
}
