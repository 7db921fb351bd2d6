// The encoder's layers, mirrors of the decoder's: picture (colour transform,
// plane sections), size (padding to powers of two), shape (strips packed into
// squares) and pyramid (forward transform into bands), then the writing of the
// stream with the scales the rate control chose.
#include "tools/picture_encoder/picture_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "assets/picture_codec/picture_codec.h"
#include "assets/picture_codec/wavelet.h"
#include "tools/picture_encoder/encoder_bands.h"
#include "tools/picture_encoder/forward_wavelet.h"
#include "tools/picture_encoder/level_encoder.h"

namespace {

uint32_t log2Of(uint32_t v) {
  uint32_t l = 0;
  while ((1u << l) < v) ++l;
  return l;
}

uint32_t roundUpToPowerOfTwo(uint32_t v) { return 1u << log2Of(v); }

void copyRect(const float *from, size_t fromStride, float *to, size_t toStride, uint32_t width,
              uint32_t height) {
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(to + y * toStride, from + y * fromStride, width * sizeof(float));
}

// ---- Synthesis gains ----

// The picture energy that one unit coefficient of each kind produces, found by
// running the decoder's own level building on an impulse: the level (at most
// 32 wide, so the impulse sits away from the edges) and up to three further
// levels; every further level multiplies the energy by four.
const std::array<double, 3> &synthesisGains(uint32_t side, uint32_t steps) {
  static std::map<std::pair<uint32_t, uint32_t>, std::array<double, 3>> cache;
  const uint32_t s = std::min(side, 32u), simulated = std::min(steps, 3u);
  auto found = cache.find({s, steps});
  if (found != cache.end()) return found->second;
  std::array<double, 3> gains;
  for (int kind = 0; kind < 3; ++kind) {
    std::vector<float> picture(1, 1.0f), next;
    uint32_t current = 1;
    if (s > 1) {
      const uint32_t half = s / 2, middle = (half / 2) * half + half / 2;
      std::vector<uint32_t> impulse(3 * size_t(half) * half, 0);
      impulse[kind == 0 ? 2 * middle : kind == 1 ? 2 * middle + 1 : size_t(half) * s + middle] = 1;
      std::vector<float> old(size_t(half) * half, 0.0f);
      picture.resize(size_t(s) * s);
      buildLevel(old.data(), half, s, impulse, 1.0f, picture.data());
      current = s;
    }
    for (uint32_t i = 0; i < simulated; ++i) {
      next.resize(size_t(4) * current * current);
      buildLevel(picture.data(), current, 2 * current, {}, 1.0f, next.data());
      picture.swap(next);
      current *= 2;
    }
    double energy = 0;
    for (float v : picture) energy += double(v) * v;
    gains[kind] = energy * std::pow(4.0, double(steps - simulated));
  }
  return cache[{s, steps}] = gains;
}

// ---- Pyramid ----

Band makeBand(uint32_t side, uint32_t steps, float planeWeight) {
  Band band;
  band.side = side;
  band.steps = steps;
  const std::array<double, 3> &gains = synthesisGains(side, steps);
  for (int k = 0; k < 3; ++k) band.gains[k] = gains[k] * double(planeWeight) * planeWeight;
  return band;
}

SquareCode analyseSquare(std::vector<float> picture, uint32_t n, float planeWeight,
                         const EncodeOptions &options) {
  SquareCode code;
  code.n = n;
  code.mode = options.mode == 1 && n >= 2 ? 1 : 0;
  code.c = code.mode == 1 ? std::max(2u, std::min(roundUpToPowerOfTwo(options.baseSide), n)) : n;
  std::vector<float> low, block(size_t(code.c) * code.c);
  std::vector<std::vector<Band>> doublings;  // finest first
  uint32_t side = n;
  while (code.mode == 1 && side > code.c) {
    const uint32_t h = side / 2, c = code.c;
    low.assign(size_t(h) * h, 0.0f);
    std::vector<Band> level;
    for (uint32_t m = 0; m < h; m += c / 2) {
      for (uint32_t x = 0; x < h; x += c / 2) {
        copyRect(picture.data() + size_t(2 * m) * side + 2 * x, side, block.data(), c, c, c);
        forwardTransform2D(block.data(), c);
        level.push_back(makeBand(c, log2Of(n / side), planeWeight));
        splitLevel(block.data(), c, low.data() + size_t(m) * h + x, h, level.back().values);
      }
    }
    doublings.push_back(std::move(level));
    picture.swap(low);
    side = h;
  }
  std::vector<Band> base;
  for (; side > 1; side /= 2) {
    const uint32_t h = side / 2;
    forwardTransform2D(picture.data(), side);
    low.assign(size_t(h) * h, 0.0f);
    base.push_back(makeBand(side, log2Of(n / side), planeWeight));
    splitLevel(picture.data(), side, low.data(), h, base.back().values);
    picture.swap(low);
  }
  base.push_back(makeBand(1, log2Of(n), planeWeight));
  base.back().values.push_back(picture[0]);
  code.bands.assign(base.rbegin(), base.rend());
  code.baseLevels = code.bands.size();
  for (auto it = doublings.rbegin(); it != doublings.rend(); ++it)
    code.bands.insert(code.bands.end(), it->begin(), it->end());
  return code;
}

// ---- Shape and size ----

PlaneCode analysePlane(const float *plane, uint32_t width, uint32_t height, float weight,
                       const EncodeOptions &options) {
  PlaneCode code;
  code.width = width;
  code.height = height;
  code.pw = roundUpToPowerOfTwo(width);
  code.ph = roundUpToPowerOfTwo(height);
  code.weight = weight;
  // Pad by repeating the last column and row: no edge for the wavelet to spend bits on.
  std::vector<float> padded(size_t(code.pw) * code.ph);
  for (uint32_t y = 0; y < code.ph; ++y)
    for (uint32_t x = 0; x < code.pw; ++x)
      padded[size_t(y) * code.pw + x] =
          plane[size_t(std::min(y, height - 1)) * width + std::min(x, width - 1)];

  const uint32_t pw = code.pw, ph = code.ph;
  if (pw == ph) {
    code.squares.push_back(analyseSquare(std::move(padded), pw, weight, options));
    return code;
  }
  const uint32_t s = std::min(pw, ph), longSide = std::max(pw, ph);
  const PlaneSquares cut = planeSquares(pw, ph);
  const uint32_t q = cut.side, squares = cut.count;
  std::vector<float> square(size_t(q) * q);
  for (uint32_t k = 0; k < squares; ++k) {
    const uint32_t start = k * (longSide / 2);
    for (uint32_t strip = 0; strip < q / s; ++strip) {
      if (pw < ph) {  // row bands become vertical strips
        copyRect(padded.data() + size_t(start + strip * q) * pw, pw, square.data() + strip * s, q, s, q);
      } else {  // column bands become horizontal strips
        copyRect(padded.data() + start + strip * q, pw, square.data() + size_t(strip * s) * q, q, q, s);
      }
    }
    code.squares.push_back(analyseSquare(square, q, weight, options));
  }
  return code;
}

// ---- Writing ----

class StreamWriter {
 public:
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
  }
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  // Reserves a u32 and returns where it is.
  size_t reserve() {
    u32(0);
    return bytes.size() - 4;
  }
  void patch(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
  }
  // Patches the u32 at `at` with the number of bytes written after it.
  void patchLength(size_t at) { patch(at, uint32_t(bytes.size() - at - 4)); }

  std::vector<uint8_t> bytes;
};

// Writes one level section; returns its payload length.
uint32_t writeLevel(StreamWriter &out, const Band &band) {
  std::vector<uint32_t> coefficients;
  std::vector<uint8_t> bits;
  quantiseBand(band, coefficients);
  uint32_t bitPlanes;
  codeLevelCoefficients(coefficients, &bits, bitPlanes);
  const uint32_t payload = 12 + uint32_t(bits.size());
  out.u32(payload);
  out.f32(band.scale);
  out.u32(band.side);
  out.u32(uint32_t(band.values.size()));
  out.u32(uint32_t(bits.size()));
  out.u32(bitPlanes);
  out.bytes.insert(out.bytes.end(), bits.begin(), bits.end());
  return payload;
}

void writeSquare(StreamWriter &out, const SquareCode &square) {
  const size_t length = out.reserve();
  out.u32(square.mode);
  out.u32(square.n);
  out.u32(square.c);
  const Band &baseFinest = square.bands[square.baseLevels - 1];
  out.f32(baseFinest.scale);
  out.u32(baseFinest.side);
  const size_t total = out.reserve();
  out.u32(uint32_t(square.baseLevels));
  uint32_t payloads = 0;
  for (size_t i = 0; i < square.bands.size(); ++i) {
    const uint32_t payload = writeLevel(out, square.bands[i]);
    if (i < square.baseLevels) payloads += payload;
  }
  out.patch(total, payloads);
  out.patchLength(length);
}

void writePlane(StreamWriter &out, const PlaneCode &plane) {
  const size_t section = out.reserve();
  out.u32(plane.width);
  out.u32(plane.height);
  const size_t shape = out.reserve();
  out.u32(plane.pw);
  out.u32(plane.ph);
  for (const SquareCode &square : plane.squares) writeSquare(out, square);
  out.patchLength(shape);
  out.patchLength(section);
}

std::vector<uint8_t> writePicture(const PictureCode &picture) {
  StreamWriter out;
  for (char ch : {'V', 'K', 'L', 'P'}) out.bytes.push_back(uint8_t(ch));
  out.u32(picture.width);
  out.u32(picture.height);
  out.u32(picture.layout);
  out.u32(picture.flags);
  for (const PlaneCode &plane : picture.planes) writePlane(out, plane);
  return std::move(out.bytes);
}

// Bytes of the stream outside the level sections.
size_t fixedBytes(const PictureCode &picture) {
  size_t bytes = 20;
  for (const PlaneCode &plane : picture.planes) bytes += 4 + 12 + 8 + plane.squares.size() * (4 + 12 + 16);
  return bytes;
}

std::vector<uint8_t> encode(PictureCode &picture, const EncodeOptions &options) {
  if (options.targetBytes == 0) {
    setNominalScales(picture, options.finestScale);
  } else {
    chooseScales(picture, options.targetBytes, fixedBytes(picture));
  }
  return writePicture(picture);
}

bool sizeFits(int width, int height) {
  return width >= 1 && height >= 1 && uint32_t(width) <= kPictureMaxSide &&
         uint32_t(height) <= kPictureMaxSide;
}

}  // namespace

std::vector<uint8_t> encodePlanes(const std::vector<std::vector<float>> &planes, int width, int height,
                                  uint32_t layout, const EncodeOptions &options) {
  static const size_t kPlaneCount[] = {3, 3, 4, 3, 3, 4, 1, 2};
  if (!sizeFits(width, height) || layout > 7 || planes.size() != kPlaneCount[layout]) return {};
  PictureCode picture{uint32_t(width), uint32_t(height), layout, 0, {}};
  for (const std::vector<float> &plane : planes) {
    if (plane.size() != size_t(width) * size_t(height)) return {};
    picture.planes.push_back(analysePlane(plane.data(), picture.width, picture.height, 1.0f, options));
  }
  return encode(picture, options);
}

std::vector<uint8_t> encodePicture(const uint8_t *rgb, int width, int height, const EncodeOptions &options) {
  if (!sizeFits(width, height)) return {};
  const size_t pixels = size_t(width) * size_t(height);
  std::vector<float> y(pixels), dr(pixels), db(pixels);
  // The decoder turns Y, Dr, Db back with red = Y + Dr, blue = Y + Db and
  // green = Y - 0.509 Dr - 0.194 Db; solving for Y gives this luminance.
  for (size_t i = 0; i < pixels; ++i) {
    const float r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    y[i] = (g + 0.509f * r + 0.194f * b) / 1.703f;
    dr[i] = r - y[i];
    db[i] = b - y[i];
  }
  // An error in Y reaches red, green and blue alike; one in Dr reaches red and
  // a little of green, one in Db blue and less of green. Weights are the
  // square roots of those sums of squares, relative to Y.
  const float weights[3] = {1.0f, std::sqrt((1.0f + 0.509f * 0.509f) / 3.0f),
                            std::sqrt((1.0f + 0.194f * 0.194f) / 3.0f)};
  PictureCode picture{uint32_t(width), uint32_t(height), 0, 1, {}};
  const std::vector<float> *planes[3] = {&y, &dr, &db};
  for (int p = 0; p < 3; ++p)
    picture.planes.push_back(
        analysePlane(planes[p]->data(), picture.width, picture.height, weights[p], options));
  return encode(picture, options);
}
