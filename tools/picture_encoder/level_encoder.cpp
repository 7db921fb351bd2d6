// Bit-plane coder for one level (see level_encoder.h). For each plane the
// newly significant coefficients are gathered as runs over the still
// insignificant ones; the run parameter k that codes those runs in the fewest
// bits is found by replaying the adaptive code for every k.
#include "tools/picture_encoder/level_encoder.h"

#include <algorithm>

#include "assets/picture_codec/level_coefficients.h"

namespace {

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void bit(uint32_t b) {
    word_ = word_ << 1 | (b & 1u);
    if (++used_ == 32) flush();
  }
  void bits(uint64_t value, uint32_t count) {
    while (count-- > 0) bit(uint32_t(value >> count));
  }
  void finish() {
    if (used_ == 0) return;
    word_ <<= 32 - used_;
    flush();
  }

 private:
  void flush() {
    for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(word_ >> (8 * i)));
    word_ = 0;
    used_ = 0;
  }
  std::vector<uint8_t>& out_;
  uint32_t word_ = 0;
  uint32_t used_ = 0;
};

// A newly significant coefficient: the insignificant ones passed over before it, and its sign.
struct RunEvent {
  uint32_t gap;
  uint32_t sign;
};

// Emits (or, with no writer, counts) the runs of one significance pass.
uint64_t codeRuns(uint32_t k, const std::vector<RunEvent>& events, uint64_t tail, BitWriter* writer) {
  uint64_t r = uint64_t(1) << k, cost = 5;
  uint32_t b = k + 1;
  if (writer) writer->bits(k, 5);
  auto codeword = [&](uint64_t q, uint32_t sign) {
    cost += 1 + b;
    if (writer) {
      writer->bit(1);
      writer->bits(q, b - 1);
      writer->bit(sign);
    }
  };
  auto zeros = [&](uint64_t& g) {
    while (r <= g) {
      ++cost;
      if (writer) writer->bit(0);
      g -= r;
      r <<= 1;
      ++b;
    }
  };
  for (const RunEvent& e : events) {
    uint64_t g = e.gap;
    zeros(g);
    codeword(g, e.sign);
    if (b >= 3) {
      r >>= 1;
      --b;
    }
  }
  zeros(tail);
  if (tail > 0) codeword(tail, 0);  // a final run to the very end closes the pass
  return cost;
}

}  // namespace

void encodeLevelCoefficients(const std::vector<uint32_t>& coefficients, std::vector<uint8_t>& bits,
                             uint32_t& bitPlanes) {
  bits.clear();
  uint32_t largest = 0;
  for (uint32_t c : coefficients) largest = std::max(largest, c & ~kCoefficientSign);
  bitPlanes = 0;
  while (bitPlanes < 31 && (largest >> bitPlanes) != 0) ++bitPlanes;
  if (bitPlanes == 0) return;

  BitWriter writer(bits);
  const size_t n = coefficients.size();
  std::vector<uint8_t> significant(n, 0);
  std::vector<uint32_t> insignificant(n), stillInsignificant, found;
  for (size_t i = 0; i < n; ++i) insignificant[i] = uint32_t(i);
  std::vector<RunEvent> events;
  for (uint32_t plane = bitPlanes; plane-- > 0;) {
    const uint32_t a = 1u << plane;
    events.clear();
    found.clear();
    stillInsignificant.clear();
    uint32_t gap = 0;
    for (uint32_t index : insignificant) {
      uint32_t c = coefficients[index];
      if (c & a) {
        events.push_back({gap, c >> 31});
        found.push_back(index);
        gap = 0;
      } else {
        stillInsignificant.push_back(index);
        ++gap;
      }
    }
    uint32_t bestK = 0;
    uint64_t bestCost = UINT64_MAX;
    for (uint32_t k = 0; k < 32; ++k) {
      uint64_t cost = codeRuns(k, events, gap, nullptr);
      if (cost < bestCost) {
        bestCost = cost;
        bestK = k;
      }
      if ((uint64_t(1) << k) > insignificant.size()) break;  // larger k only cost more
    }
    codeRuns(bestK, events, gap, &writer);
    for (size_t i = 0; i < n; ++i)
      if (significant[i]) writer.bit((coefficients[i] & a) ? 1u : 0u);
    for (uint32_t index : found) significant[index] = 1;
    insignificant.swap(stillInsignificant);
  }
  writer.finish();
}
