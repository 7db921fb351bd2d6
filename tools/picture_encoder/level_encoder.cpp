// Bit-plane coder for one level (see level_encoder.h). For each plane the
// newly significant coefficients are gathered as runs over the still
// insignificant ones; the run parameter k that codes those runs in the fewest
// bits is found by replaying the adaptive code.
#include "tools/picture_encoder/level_encoder.h"

#include <algorithm>

#include "assets/picture_codec/level_coefficients.h"

namespace {

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t> &out) : out_(out) {}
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
  std::vector<uint8_t> &out_;
  uint32_t word_ = 0;
  uint32_t used_ = 0;
};

// A newly significant coefficient: the insignificant ones passed over before it, and its sign.
struct RunEvent {
  uint32_t gap;
  uint32_t sign;
};

// Emits (or, with no writer, counts) the runs of one significance pass.
uint64_t codeRuns(uint32_t k, const std::vector<RunEvent> &events, uint64_t tail, BitWriter *writer) {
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
  auto zeros = [&](uint64_t &g) {
    while (r <= g) {
      ++cost;
      if (writer) writer->bit(0);
      g -= r;
      r <<= 1;
      ++b;
    }
  };
  for (const RunEvent &e : events) {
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

// The cheapest run parameter for a pass: the cost falls and then rises with k,
// so the search walks from a guess to the nearest minimum.
uint32_t bestRunParameter(const std::vector<RunEvent> &events, uint64_t tail, uint64_t insignificant,
                          uint64_t &cost) {
  const uint64_t meanRun = insignificant / (events.size() + 1);
  uint32_t k = 0;
  while (k < 31 && (uint64_t(2) << k) <= meanRun) ++k;
  cost = codeRuns(k, events, tail, nullptr);
  for (int direction : {-1, 1}) {
    for (;;) {
      const int next = int(k) + direction;
      if (next < 0 || next > 31) break;
      const uint64_t nextCost = codeRuns(uint32_t(next), events, tail, nullptr);
      if (nextCost >= cost) break;
      cost = nextCost;
      k = uint32_t(next);
    }
  }
  return k;
}

}  // namespace

uint64_t codeLevelCoefficients(const std::vector<uint32_t> &coefficients, std::vector<uint8_t> *bits,
                               uint32_t &bitPlanes) {
  if (bits) bits->clear();
  // Each coefficient turns significant in the plane of its magnitude's top bit.
  // One walk gathers every plane's runs: a coefficient is still insignificant
  // in all planes above its top bit, and zeros are insignificant everywhere,
  // so they are counted once for all planes.
  std::vector<uint32_t> nonzero;
  uint32_t largest = 0;
  for (size_t i = 0; i < coefficients.size(); ++i) {
    const uint32_t m = coefficients[i] & ~kCoefficientSign;
    if (m != 0) nonzero.push_back(uint32_t(i));
    largest = std::max(largest, m);
  }
  bitPlanes = 0;
  while (bitPlanes < 31 && (largest >> bitPlanes) != 0) ++bitPlanes;
  if (bitPlanes == 0) return 0;

  std::vector<std::vector<RunEvent>> events(bitPlanes);
  std::vector<uint64_t> passed(bitPlanes, 0);  // non-zero ones below each plane so far
  std::vector<uint64_t> lastEvent(bitPlanes, 0);
  std::vector<uint64_t> refinements(bitPlanes, 0);
  uint64_t zeros = 0;
  size_t previous = 0;
  for (uint32_t index : nonzero) {
    zeros += index - previous;
    previous = index + 1;
    const uint32_t c = coefficients[index];
    const uint32_t top = 31 - uint32_t(__builtin_clz(c & ~kCoefficientSign));
    // Insignificant ones in its plane before it, not counting that plane's earlier finds.
    const uint64_t before = passed[top] + zeros;
    events[top].push_back({uint32_t(before - lastEvent[top]), c >> 31});
    lastEvent[top] = before;
    for (uint32_t p = top + 1; p < bitPlanes; ++p) ++passed[p];
    for (uint32_t p = 0; p < top; ++p) ++refinements[p];
  }
  zeros += coefficients.size() - previous;

  std::vector<uint8_t> unused;
  BitWriter writer(bits ? *bits : unused);
  uint64_t total = 0;
  for (uint32_t plane = bitPlanes; plane-- > 0;) {
    const uint64_t insignificant = passed[plane] + zeros + events[plane].size();
    const uint64_t tail = passed[plane] + zeros - lastEvent[plane];
    uint64_t cost;
    const uint32_t k = bestRunParameter(events[plane], tail, insignificant, cost);
    total += cost + refinements[plane];
    if (!bits) continue;
    codeRuns(k, events[plane], tail, &writer);
    const uint32_t a = 1u << plane;
    for (uint32_t index : nonzero) {
      const uint32_t m = coefficients[index] & ~kCoefficientSign;
      if (m >= 2 * a) writer.bit((m & a) ? 1u : 0u);  // significant since an earlier plane
    }
  }
  if (bits) writer.finish();
  return total;
}
