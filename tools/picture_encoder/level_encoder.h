// The bit-plane coder for one level: the exact inverse of the decoder's
// significance and refinement passes, with the run parameter of each pass
// chosen to spend the fewest bits.
#pragma once

#include <cstdint>
#include <vector>

// Sign-magnitude coefficients (magnitude below 2^31, sign in bit 31) to bit
// data, written as little-endian u32 words consumed from the top bit down.
// `bitPlanes` receives K, the number of bits of the largest magnitude.
void encodeLevelCoefficients(const std::vector<uint32_t>& coefficients, std::vector<uint8_t>& bits,
                             uint32_t& bitPlanes);
