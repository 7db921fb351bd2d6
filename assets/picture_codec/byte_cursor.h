// Bounds-checked little-endian reading of a stream section. Every read either
// succeeds inside the section or fails without moving, so a malformed length
// can never carry a layer past its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteCursor {
  const uint8_t *data = nullptr;
  size_t size = 0;
  size_t pos = 0;

  size_t remaining() const { return size - pos; }

  bool readU32(uint32_t &value) {
    if (remaining() < 4) return false;
    const uint8_t *p = data + pos;
    value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    pos += 4;
    return true;
  }

  bool readF32(float &value) {
    uint32_t bits;
    if (!readU32(bits)) return false;
    std::memcpy(&value, &bits, 4);
    return true;
  }

  // Splits off the next `length` bytes as their own section.
  bool take(size_t length, ByteCursor &section) {
    if (remaining() < length) return false;
    section = ByteCursor{data + pos, length, 0};
    pos += length;
    return true;
  }
};
