// The forward LeGall 5/3 lifting (the mirror of the decoder's inverse) and the
// split of a transformed square into its low-pass quarter and detail bands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Forward transform of an s x s picture: every row, then every column (the
// decoder undoes the columns first).
void forwardTransform2D(float *picture, uint32_t s);

// Takes a transformed s x s picture apart: the even/even samples to `low`
// (rows `lowStride` apart), the 3 s^2 / 4 detail samples appended to `details`
// in the order the decoder places them.
void splitLevel(const float *picture, uint32_t s, float *low, size_t lowStride, std::vector<float> &details);
