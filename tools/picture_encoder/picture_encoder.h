// The picture encoder: the exact inverse of the wavelet picture decoder
// (assets/picture_codec). Colour transform to luminance and two colour
// differences, forward LeGall 5/3, per-level scales, the bit-plane coder with
// the adaptive run-length code, pyramid modes 0 and 1, pictures of any size up
// to 8192 per side. Used at build time only; deterministic (the same bytes for
// the same input and options on every run).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct EncodeOptions {
  // Target size of the whole stream in bytes; the encoder picks the scales
  // that give the least weighted squared error it finds within it (the
  // stream never exceeds it, unless the target is below the smallest stream:
  // the heads alone). 0 = no rate control: the finest level uses
  // `finestScale` and every coarser level twice the one below.
  size_t targetBytes = 0;
  float finestScale = 0.06f;
  // Pyramid mode: 0 transforms each square as a whole; 1 codes a base pyramid
  // of side `baseSide` and then doubles it block by block (baseSide x baseSide
  // blocks), which bounds the decoder's working memory. The defaults are the
  // demo's frames: mode 1 with a base of 128.
  uint32_t mode = 1;
  uint32_t baseSide = 128;  // a power of two >= 2; reduced to the square side when larger
};

// Encodes an 8-bit picture. `rgb` holds width x height pixels of three bytes
// in the order red, green, blue, rows top to bottom (the first row of `rgb`
// becomes row 0 of the stream, which the decoder hands back first), no row
// padding. The stream has stored layout 0 and flag bit 0 (Y, red - Y and
// blue - Y planes); decoding it with the swap flag on gives blue, green, red.
// Returns an empty vector when width or height is outside 1..8192.
std::vector<uint8_t> encodePicture(const uint8_t *rgb, int width, int height, const EncodeOptions &options);

// Encodes float planes as they are (flag bit 0 clear): `planes` holds one
// width x height row-order plane per plane of the stored layout, in stream
// order (layout 0: three planes; 2 and 5: four; 6: one; 7: two, grey then
// alpha). Returns an empty vector on a size outside 1..8192, an unknown layout
// or a wrong number of planes.
std::vector<uint8_t> encodePlanes(const std::vector<std::vector<float>> &planes, int width, int height,
                                  uint32_t layout, const EncodeOptions &options);
