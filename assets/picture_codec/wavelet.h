// The inverse LeGall 5/3 lifting in single precision and the step that builds a
// picture of side s from the picture of side s/2 and one level's coefficients.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Inverse transform of an s x s picture: every column, then every row.
void inverseTransform2D(float *picture, uint32_t s);

// Builds the s x s picture `out` (s >= 2): the s/2 x s/2 picture `old` (rows
// `oldStride` apart) on the even positions, the 3 s^2 / 4 sign-magnitude
// coefficients dequantised by `v` on the odd ones (all zero when `coefficients`
// is empty), then the inverse transform.
void buildLevel(const float *old, size_t oldStride, uint32_t s, const std::vector<uint32_t> &coefficients,
                float v, float *out);

// A sign-magnitude coefficient times the dequantisation factor.
float dequantise(uint32_t coefficient, float v);
