// Test support: GoogleTest expectations for vectors and 4 x 4 matrices whose
// values come out of floating-point arithmetic. Needs GoogleTest and
// math/vector3.h only (no GL).
#pragma once

#include <array>
#include <string>

#include "math/vector3.h"

// Each coordinate of `v` within `tolerance` of (x, y, z).
void expectVector(const Vector3 &v, float x, float y, float z, float tolerance = 1e-6f);

// Every element of `actual` within `tolerance` of `expected` (GL's column
// order); `what` names the matrix in a failure.
void expectMatrixNear(const std::array<float, 16> &actual, const std::array<float, 16> &expected,
                      const std::string &what = "", double tolerance = 1e-5);
