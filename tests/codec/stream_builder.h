// Hand-made picture streams for the codec tests: little-endian fields, bit
// data written from strings of '0' and '1', and length-prefixed sections.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

struct StreamBuilder {
  std::vector<uint8_t> bytes;

  StreamBuilder &u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  StreamBuilder &f32(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return u32(b);
  }
  StreamBuilder &raw(const std::vector<uint8_t> &data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  // A u32 length, then whatever `body` writes.
  StreamBuilder &section(const std::function<void(StreamBuilder &)> &body) {
    StreamBuilder inner;
    body(inner);
    u32(uint32_t(inner.bytes.size()));
    return raw(inner.bytes);
  }
};

// Bit data: the characters '0' and '1' (others ignored) packed into u32 words
// from the top bit down, each word stored little-endian.
inline std::vector<uint8_t> bitData(const std::string &text) {
  std::vector<uint8_t> out;
  uint32_t word = 0, used = 0;
  auto flush = [&] {
    word <<= (32 - used) % 32;
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(word >> (8 * i)));
    word = used = 0;
  };
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    word = word << 1 | uint32_t(c == '1');
    if (++used == 32) flush();
  }
  if (used > 0) flush();
  return out;
}

// One level section: head (payload length, scale, side) and payload.
inline void levelSection(StreamBuilder &s, float scale, uint32_t side, uint32_t count, uint32_t bitPlanes,
                         const std::string &bits) {
  std::vector<uint8_t> data = bitData(bits);
  s.u32(12 + uint32_t(data.size())).f32(scale).u32(side);
  s.u32(count).u32(uint32_t(data.size())).u32(bitPlanes).raw(data);
}

// A level of side 1 holding one coefficient of magnitude `m`, negative when
// `negative`: K is the bit length of m; the top plane finds it (run parameter
// 0, codeword "1", sign) and every later plane reads one refinement bit.
inline void dcLevel(StreamBuilder &s, float scale, uint32_t m, bool negative = false) {
  uint32_t K = 0;
  while ((m >> K) != 0) ++K;
  std::string bits;
  for (uint32_t p = K; p-- > 0;) {
    bits += "00000";
    if (p == K - 1)
      bits += negative ? "11" : "10";
    else
      bits += ((m >> p) & 1) ? "1" : "0";
  }
  levelSection(s, scale, 1, 1, K, bits);
}

// A pyramid stream of mode 0 and side `n` whose levels are written by `levels`.
inline void pyramidMode0(StreamBuilder &s, uint32_t n, uint32_t levelCount,
                         const std::function<void(StreamBuilder &)> &levels) {
  s.u32(0).u32(n).u32(n);
  s.f32(1.0f).u32(n).u32(0).u32(levelCount);
  levels(s);
}

// A picture header.
inline void pictureHeader(StreamBuilder &s, uint32_t width, uint32_t height, uint32_t layout,
                          uint32_t flags) {
  s.raw({'V', 'K', 'L', 'P'}).u32(width).u32(height).u32(layout).u32(flags);
}

// A plane section of a square plane of side n around one pyramid.
inline void squarePlane(StreamBuilder &s, uint32_t n, const std::function<void(StreamBuilder &)> &pyramid) {
  s.section([&](StreamBuilder &plane) {
    plane.u32(n).u32(n).section([&](StreamBuilder &shape) { shape.u32(n).u32(n).section(pyramid); });
  });
}
