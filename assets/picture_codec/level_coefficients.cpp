// Bit-plane decoding of one level (see level_coefficients.h). The significance
// bit vector lets both passes jump over whole words of settled coefficients.
#include "assets/picture_codec/level_coefficients.h"

#include <algorithm>

namespace {

constexpr uint32_t kTopBit = 0x80000000u;

int leadingZeros(uint32_t v) { return __builtin_clz(v); }
// Bit count without a library call on processors that lack the instruction.
int popCount(uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return int((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// Index of the first insignificant coefficient at or after `pos` once `skip`
// further insignificant ones have been passed over. The caller guarantees that
// more than `skip` insignificant coefficients remain from `pos` on.
size_t findInsignificant(const std::vector<uint32_t> &significance, size_t pos, uint64_t skip) {
  size_t w = pos >> 5;
  uint32_t free = ~significance[w] & (0xFFFFFFFFu >> (pos & 31));
  for (;;) {
    uint64_t inWord = uint64_t(popCount(free));
    if (skip < inWord) {
      for (; skip > 0; --skip) free &= ~(kTopBit >> leadingZeros(free));
      return (w << 5) + size_t(leadingZeros(free));
    }
    skip -= inWord;
    free = ~significance[++w];
  }
}

// One significance pass of plane value `a` over `left` insignificant
// coefficients. The run parameter is read even when none is left.
void significancePass(BitReader &reader, uint32_t a, uint64_t left, LevelCoefficients &level) {
  uint32_t k = uint32_t(reader.bits(5));
  uint64_t r = uint64_t(1) << k;
  uint32_t b = k + 1;
  size_t pos = 0;
  uint64_t pending = 0;  // insignificant coefficients passed over but not yet walked
  while (left > 0) {
    if (reader.bit() == 0) {
      if (r >= left) return;  // the run covers (or overruns) the rest of the pass
      pending += r;
      left -= r;
      ++b;
      r <<= 1;
      continue;
    }
    uint64_t q = reader.bits(b - 1);
    uint32_t sign = reader.bit();
    if (q >= left) return;  // nothing left to make significant (or a run too long)
    pending += q;
    left -= q + 1;
    size_t index = findInsignificant(level.significance, pos, pending);
    pending = 0;
    pos = index + 1;
    level.values[index] = a | (sign ? kCoefficientSign : 0u);
    level.newlySignificant.push_back(uint32_t(index));
    if (b >= 3) {
      r >>= 1;
      --b;
    }
  }
}

// Refines every coefficient that was significant before this plane, then marks
// the ones found in this plane's significance pass.
void refinementPass(BitReader &reader, uint32_t a, LevelCoefficients &level) {
  std::vector<uint32_t> &significance = level.significance;
  for (size_t w = 0; w < significance.size(); ++w) {
    for (uint32_t bits = significance[w]; bits != 0;) {
      int bit = leadingZeros(bits);
      bits &= ~(kTopBit >> bit);
      if (reader.bit()) level.values[(w << 5) + size_t(bit)] |= a;
    }
  }
  for (uint32_t index : level.newlySignificant) significance[index >> 5] |= kTopBit >> (index & 31);
  level.newlySignificant.clear();
}

}  // namespace

void decodeLevelCoefficients(const uint8_t *bits, size_t size, uint32_t count, uint32_t bitPlanes,
                             LevelCoefficients &out) {
  out.values.assign(count, 0);
  out.significance.assign(1 + (size_t(count) + 31) / 32, 0);
  out.newlySignificant.clear();
  if (count == 0 || bitPlanes == 0) return;
  bitPlanes = std::min(bitPlanes, kMaxBitPlanes);

  BitReader reader(bits, size);
  uint64_t insignificant = count;
  for (uint32_t plane = bitPlanes; plane-- > 0;) {
    // Once the data is used up every further pass reads zeros and changes nothing.
    if (reader.onlyZerosLeft()) return;
    uint32_t a = 1u << plane;
    significancePass(reader, a, insignificant, out);
    insignificant -= out.newlySignificant.size();
    refinementPass(reader, a, out);
  }
}
