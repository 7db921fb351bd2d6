// The bit-plane coder for one level: the exact inverse of the decoder's
// significance and refinement passes, with the run parameter of each pass
// chosen to spend the fewest bits.
#pragma once

#include <cstdint>
#include <vector>

// Codes sign-magnitude coefficients (magnitude below 2^31, sign in bit 31) and
// returns the number of bits. With `bits` the bit data is written there as
// little-endian u32 words consumed from the top bit down; without, the bits
// are only counted. `bitPlanes` receives K, the bit length of the largest magnitude.
uint64_t codeLevelCoefficients(const std::vector<uint32_t> &coefficients, std::vector<uint8_t> *bits,
                               uint32_t &bitPlanes);
