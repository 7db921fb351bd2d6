// The modern back end's matrix arithmetic: 4 x 4 float matrices, column-major,
// and the transforms the show uses, each computed as the fixed pipeline of
// Mesa and GLU compute it (the same operations in the same order and
// precision), so a matrix built here equals, bit for bit, the one the legacy
// back end reads back from GL. Pure: no GL. Needs nothing.
#pragma once

#include <cstring>

namespace gfx {

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

namespace matrix {

// a * b.
Matrix4 product(const Matrix4 &a, const Matrix4 &b);
// Each of these multiplies `m` on the right, as the GL call of the same kind.
void multiply(Matrix4 &m, const float by[16]);
void translate(Matrix4 &m, float x, float y, float z);
void rotate(Matrix4 &m, float degrees, float x, float y, float z);
void scale(Matrix4 &m, float x, float y, float z);
void ortho(Matrix4 &m, double left, double right, double bottom, double top, double zNear, double zFar);
void perspective(Matrix4 &m, double fovyDegrees, double aspect, double zNear, double zFar);
void lookAt(Matrix4 &m, const double eye[3], const double centre[3], const double up[3]);

// The transpose of the inverse of the upper-left 3 x 3 of `m` (the normal
// matrix), column-major; the identity when that part cannot be inverted.
void normalMatrix(const Matrix4 &m, float out[9]);

// m * (x, y, z, 1), each row's four terms added left to right as the fixed
// pipeline's vertex program adds them. Inline: it runs for every vertex. The
// four rows go at once, a column at a time: each lane does the row's own
// multiplications and additions in the same order, so the sums are the
// same to the bit (nothing is fused where the target has no fused
// multiply-add, and the build asks for none).
inline void transformPoint(const Matrix4 &m, float x, float y, float z, float out[4]) {
  typedef float Column __attribute__((vector_size(16)));
  Column c[4];
  std::memcpy(c, m.m, sizeof c);
  const Column row = c[0] * x + c[1] * y + c[2] * z + c[3];
  std::memcpy(out, &row, sizeof row);
}

}  // namespace matrix
}  // namespace gfx
