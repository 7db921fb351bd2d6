// The levels of a mipmap chain as GLU builds them for the legacy back end:
// each level halves both sides (a side of 1 stays 1), a texel the mean of the
// 2 x 2 block above it rounded to nearest ((a + b + c + d + 2) / 4), or of the
// 2 x 1 pair rounded down once one side is 1. Sides that are not powers of two
// are halved rounding down (GLU would first rescale such a picture; the show's
// mipmapped pictures are powers of two). Pure. Needs nothing.
#pragma once

#include <cstdint>
#include <vector>

struct MipmapLevel {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // rows packed tightly
};

// The level below `level`, of `channels` bytes a texel.
MipmapLevel halvedLevel(const MipmapLevel &level, int channels);
