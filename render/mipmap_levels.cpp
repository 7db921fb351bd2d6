// GLU's box filter, one level at a time.
#include "render/mipmap_levels.h"

#include <algorithm>

MipmapLevel halvedLevel(const MipmapLevel &level, int channels) {
  MipmapLevel half;
  half.width = std::max(1, level.width / 2);
  half.height = std::max(1, level.height / 2);
  half.pixels.resize(static_cast<size_t>(half.width) * static_cast<size_t>(half.height) *
                     static_cast<size_t>(channels));
  const size_t row = static_cast<size_t>(level.width) * static_cast<size_t>(channels);
  // Along a side of 1 the block is a pair on the other side.
  const size_t across = level.width > 1 ? static_cast<size_t>(channels) : 0;
  const size_t down = level.height > 1 ? row : 0;
  // When one side is 1, its offset is 0 and across + down is the other offset: a 1 x 4 level of 3
  // channels pairs each texel with the one 3 bytes on. At 1 x 1 both are 0, so the texel is
  // averaged with itself and stays unchanged.
  const bool block = across != 0 && down != 0;
  uint8_t *out = half.pixels.data();
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x) {
      // An odd side drops its last texel: a width of 5 gives 2 texels, from columns 0 to 3.
      const uint8_t *in = level.pixels.data() + static_cast<size_t>(2 * y) * row +
                          static_cast<size_t>(2 * x) * static_cast<size_t>(channels);
      for (int c = 0; c < channels; ++c, ++in)
        *out++ = block ? static_cast<uint8_t>((in[0] + in[across] + in[down] + in[down + across] + 2) / 4)
                       : static_cast<uint8_t>((in[0] + in[across + down]) / 2);
    }
  return half;
}
