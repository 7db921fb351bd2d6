// Matrix arithmetic as Mesa's matrix module and GLU do it: products in float,
// row by row, four terms added left to right; rotations from a float angle
// with the axis-aligned cases built directly; GLU's perspective in double,
// handed over as doubles and turned to float; GLU's look-at in float.
#include "render/gfx_matrix.h"

#include <cmath>

namespace gfx {
namespace matrix {
namespace {

// Pi as the C library spells it (M_PI, which not every compiler defines).
constexpr double kPi = 3.14159265358979323846;

// Element (row, column) of a column-major matrix.
constexpr int at(int row, int column) { return column * 4 + row; }

void multiplyInto(float *product, const float *a, const float *b) {
  for (int i = 0; i < 4; ++i) {
    const float ai0 = a[at(i, 0)], ai1 = a[at(i, 1)], ai2 = a[at(i, 2)], ai3 = a[at(i, 3)];
    for (int j = 0; j < 4; ++j)
      product[at(i, j)] = ai0 * b[at(0, j)] + ai1 * b[at(1, j)] + ai2 * b[at(2, j)] + ai3 * b[at(3, j)];
  }
}

void normalizeFloats(float v[3]) {
  // The sum in float, its root in double, as GLU's look-at does it.
  const float r = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  if (r == 0.0f) return;
  v[0] /= r;
  v[1] /= r;
  v[2] /= r;
}

void crossFloats(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

Matrix4 product(const Matrix4 &a, const Matrix4 &b) {
  Matrix4 p;
  multiplyInto(p.m, a.m, b.m);
  return p;
}

void multiply(Matrix4 &m, const float by[16]) {
  float p[16];
  multiplyInto(p, m.m, by);
  for (int i = 0; i < 16; ++i) m.m[i] = p[i];
}

void translate(Matrix4 &m, float x, float y, float z) {
  float *a = m.m;
  a[12] = a[0] * x + a[4] * y + a[8] * z + a[12];
  a[13] = a[1] * x + a[5] * y + a[9] * z + a[13];
  a[14] = a[2] * x + a[6] * y + a[10] * z + a[14];
  a[15] = a[3] * x + a[7] * y + a[11] * z + a[15];
}

void scale(Matrix4 &m, float x, float y, float z) {
  float *a = m.m;
  for (int row = 0; row < 4; ++row) {
    a[at(row, 0)] *= x;
    a[at(row, 1)] *= y;
    a[at(row, 2)] *= z;
  }
}

void rotate(Matrix4 &m, float degrees, float x, float y, float z) {
  // The angle in radians is rounded to float before its sine and cosine.
  const float radians = static_cast<float>(degrees * kPi / 180.0);
  const float s = std::sin(radians);
  const float c = std::cos(radians);
  Matrix4 r;
  float *R = r.m;
  // A rotation about one axis is written out; any other axis is normalised.
  if (x == 0 && y == 0 && z != 0) {
    R[at(0, 0)] = c;
    R[at(1, 1)] = c;
    R[at(0, 1)] = z < 0 ? s : -s;
    R[at(1, 0)] = z < 0 ? -s : s;
  } else if (x == 0 && y != 0 && z == 0) {
    R[at(0, 0)] = c;
    R[at(2, 2)] = c;
    R[at(0, 2)] = y < 0 ? -s : s;
    R[at(2, 0)] = y < 0 ? s : -s;
  } else if (x != 0 && y == 0 && z == 0) {
    R[at(1, 1)] = c;
    R[at(2, 2)] = c;
    R[at(1, 2)] = x < 0 ? s : -s;
    R[at(2, 1)] = x < 0 ? -s : s;
  } else {
    const float length = std::sqrt(x * x + y * y + z * z);
    // No axis: no rotation.
    if (length <= 1.0e-4f) return;
    x /= length;
    y /= length;
    z /= length;
    const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x;
    const float xs = x * s, ys = y * s, zs = z * s, oneC = 1.0f - c;
    R[at(0, 0)] = (oneC * xx) + c;
    R[at(0, 1)] = (oneC * xy) - zs;
    R[at(0, 2)] = (oneC * zx) + ys;
    R[at(1, 0)] = (oneC * xy) + zs;
    R[at(1, 1)] = (oneC * yy) + c;
    R[at(1, 2)] = (oneC * yz) - xs;
    R[at(2, 0)] = (oneC * zx) - ys;
    R[at(2, 1)] = (oneC * yz) + xs;
    R[at(2, 2)] = (oneC * zz) + c;
  }
  multiply(m, R);
}

void ortho(Matrix4 &m, double left, double right, double bottom, double top, double zNear, double zFar) {
  const float l = static_cast<float>(left), r = static_cast<float>(right), b = static_cast<float>(bottom),
              t = static_cast<float>(top), n = static_cast<float>(zNear), f = static_cast<float>(zFar);
  Matrix4 o;
  o.m[at(0, 0)] = 2.0f / (r - l);
  o.m[at(0, 3)] = -(r + l) / (r - l);
  o.m[at(1, 1)] = 2.0f / (t - b);
  o.m[at(1, 3)] = -(t + b) / (t - b);
  o.m[at(2, 2)] = -2.0f / (f - n);
  o.m[at(2, 3)] = -(f + n) / (f - n);
  multiply(m, o.m);
}

void perspective(Matrix4 &m, double fovyDegrees, double aspect, double zNear, double zFar) {
  const double radians = fovyDegrees / 2 * kPi / 180;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  if (deltaZ == 0 || sine == 0 || aspect == 0) return;
  const double cotangent = std::cos(radians) / sine;
  double p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  p[0] = cotangent / aspect;
  p[5] = cotangent;
  p[10] = -(zFar + zNear) / deltaZ;
  p[11] = -1;
  p[14] = -2 * zNear * zFar / deltaZ;
  p[15] = 0;
  float by[16];
  for (int i = 0; i < 16; ++i) by[i] = static_cast<float>(p[i]);
  multiply(m, by);
}

void lookAt(Matrix4 &m, const double eye[3], const double centre[3], const double up[3]) {
  float forward[3], side[3], u[3];
  for (int i = 0; i < 3; ++i) {
    forward[i] = static_cast<float>(centre[i] - eye[i]);
    u[i] = static_cast<float>(up[i]);
  }
  normalizeFloats(forward);
  crossFloats(forward, u, side);
  normalizeFloats(side);
  crossFloats(side, forward, u);
  Matrix4 v;
  for (int i = 0; i < 3; ++i) {
    v.m[at(0, i)] = side[i];
    v.m[at(1, i)] = u[i];
    v.m[at(2, i)] = -forward[i];
  }
  multiply(m, v.m);
  translate(m, static_cast<float>(-eye[0]), static_cast<float>(-eye[1]), static_cast<float>(-eye[2]));
}

void normalMatrix(const Matrix4 &m, float out[9]) {
  const float *a = m.m;
  // The cofactors of the upper-left 3 x 3 over its determinant: the inverse,
  // read transposed.
  double c[9];
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      const int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
      c[column * 3 + row] = static_cast<double>(a[at(r0, c0)]) * a[at(r1, c1)] -
                            static_cast<double>(a[at(r0, c1)]) * a[at(r1, c0)];
    }
  const double determinant = a[at(0, 0)] * c[0] + a[at(0, 1)] * c[3] + a[at(0, 2)] * c[6];
  for (int i = 0; i < 9; ++i)
    out[i] = determinant == 0 ? (i % 4 == 0 ? 1.0f : 0.0f) : static_cast<float>(c[i] / determinant);
}

}  // namespace matrix
}  // namespace gfx
