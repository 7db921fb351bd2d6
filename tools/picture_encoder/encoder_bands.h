// What the encoder's layers hand each other: a picture taken apart into the
// bands of its pyramids, each band with the scale it will be quantised with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One level's unquantised coefficients, in the order the decoder places them.
struct Band {
  uint32_t side = 0;   // level side
  uint32_t steps = 0;  // doublings from the picture this level builds to the finished square
  std::vector<float> values;
  // Squared error in the finished picture per squared error of a coefficient:
  // the first and the second of each pair, and the singles (for a level of
  // side 1, all three are the gain of its one coefficient).
  double gains[3] = {1, 1, 1};
  float scale = 1;       // the quantisation scale chosen for it
  bool dropped = false;  // coded with no bit planes at all (all coefficients zero)
};

// A square as a pyramid stream: the base pyramid's bands (sides 1, 2, ... c)
// and then the block levels, in stream order.
struct SquareCode {
  uint32_t mode = 0, n = 0, c = 0;
  size_t baseLevels = 0;
  std::vector<Band> bands;
};

struct PlaneCode {
  uint32_t width = 0, height = 0, pw = 0, ph = 0;
  float weight = 1.0f;  // how much an error in this plane counts in the picture (a scale factor)
  std::vector<SquareCode> squares;
};

struct PictureCode {
  uint32_t width = 0, height = 0, layout = 0, flags = 0;
  std::vector<PlaneCode> planes;
};

// Quantises a band at its scale (all zero when it is dropped): the magnitude
// is |x| * scale rounded with the encoder's offset, the sign in bit 31.
void quantiseBand(const Band &band, std::vector<uint32_t> &coefficients);

// Sets every band's scale: the finest level gets finestScale times its plane's
// weight and each coarser level twice the one below it.
void setNominalScales(PictureCode &picture, float finestScale);

// Sets the scales that give the least weighted squared error within
// targetBytes for the whole stream, whose bytes outside the bands' bit data
// come to fixedBytes.
void chooseScales(PictureCode &picture, size_t targetBytes, size_t fixedBytes);

// Bytes of one level section: the two 12-byte heads and the bit data in words.
inline size_t levelSectionBytes(uint64_t bits) { return 24 + 4 * size_t((bits + 31) / 32); }
