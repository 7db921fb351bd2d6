// Bit-plane decoding of one level's integer coefficients: the adaptive
// run-length significance pass and the refinement pass, plane by plane.
// Coefficients come out sign-magnitude: magnitude in the low bits, sign in bit 31.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kCoefficientSign = 0x80000000u;
// Magnitudes must stay clear of the sign bit, so a level has at most 31 planes.
constexpr uint32_t kMaxBitPlanes = 31;

// Reads the u32 words of a level's bit data, most significant bit first.
// Words past the end of the data read as zero.
class BitReader {
 public:
  BitReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  uint32_t bit() {
    if (unread_ == 0) load();
    --unread_;
    return (word_ >> unread_) & 1u;
  }

  // Up to 64 bits, the first read the most significant.
  uint64_t bits(uint32_t count) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < count; ++i) value = value << 1 | bit();
    return value;
  }

  // True when every bit still to come is a zero (the data is used up).
  bool onlyZerosLeft() const {
    if (next_ < size_) return false;
    return unread_ == 0 || (word_ & (0xFFFFFFFFu >> (32 - unread_))) == 0;
  }

 private:
  void load() {
    word_ = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t byte = next_ + i < size_ ? data_[next_ + i] : 0;
      word_ |= byte << (8 * i);
    }
    next_ += 4;
    unread_ = 32;
  }

  const uint8_t *data_;
  size_t size_;
  size_t next_ = 0;
  uint32_t word_ = 0;
  uint32_t unread_ = 0;
};

// The coefficients of one level and the significance bits used to decode them.
struct LevelCoefficients {
  std::vector<uint32_t> values;
  std::vector<uint32_t> significance;  // 1 + ceil(count / 32) words, MSB first
  std::vector<uint32_t> newlySignificant;
};

// Decodes `count` coefficients in `bitPlanes` planes (at most kMaxBitPlanes)
// from `size` bytes of bit data. Short data reads as zeros; a run past the last
// insignificant coefficient ends its pass.
void decodeLevelCoefficients(const uint8_t *bits, size_t size, uint32_t count, uint32_t bitPlanes,
                             LevelCoefficients &out);
