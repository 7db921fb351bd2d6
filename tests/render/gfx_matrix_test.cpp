// The modern back end's matrices against the fixed pipeline's: each sequence
// of transforms the show uses is applied through the legacy back end (GL and
// GLU compute it) and with render/gfx_matrix.h, and the two must be equal to
// the last bit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/gfx.h"
#include "render/gfx_matrix.h"
#include "tests/support/gl_context.h"

namespace {

// Each transform is written as data: a step holds an operation and its numbers, and a case is a
// list of steps. One interpreter sends a step to the legacy back end, the other applies it to a
// Matrix4, and the first test runs both in step from the identity before it compares the sixteen
// floats. Both interpreters narrow the same arguments to float, so a difference can come only from
// the matrix arithmetic. The second test checks the product, the transformed point and the normal
// matrix against numbers worked out by hand.
enum class Op { Load, Translate, Rotate, Scale, Perspective, Ortho, LookAt };
struct Step {
  Op op;
  // Places a case leaves out are zero. LookAt fills all nine, as three triples: eye, centre and
  // up.
  double v[9];
};
struct Case {
  const char *name;
  std::vector<Step> steps;
};

// A camera's view matrix (pitched by 3 degrees, at (0, 0.1, 2)), as the
// camera loads it.
const float kView[16] = {1,          0, 0, 0,     0,     0.9986295f, 0.05233596f, 0, 0, -0.05233596f,
                         0.9986295f, 0, 0, -0.1f, -2.0f, 1};

void throughGl(const Step &s) {
  // The narrowing must match the one in ourselves: 33.3 has no exact float, and both sides have to
  // start from the same rounded value.
  const auto f = [&](int i) { return static_cast<float>(s.v[i]); };
  switch (s.op) {
    case Op::Load: gfx::loadMatrix(kView); break;
    case Op::Translate: gfx::translate(f(0), f(1), f(2)); break;
    case Op::Rotate: gfx::rotate(f(0), f(1), f(2), f(3)); break;
    case Op::Scale: gfx::scale(f(0), f(1), f(2)); break;
    case Op::Perspective: gfx::perspective(s.v[0], s.v[1], s.v[2], s.v[3]); break;
    case Op::Ortho: gfx::ortho(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]); break;
    case Op::LookAt:
      gfx::lookAt(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], s.v[7], s.v[8]);
      break;
  }
}

void ourselves(gfx::Matrix4 &m, const Step &s) {
  const auto f = [&](int i) { return static_cast<float>(s.v[i]); };
  switch (s.op) {
    // Replaces all sixteen floats instead of multiplying, so nothing of the earlier steps remains.
    // The size is right because kView is an array, not a pointer.
    case Op::Load: std::memcpy(m.m, kView, sizeof kView); break;
    case Op::Translate: gfx::matrix::translate(m, f(0), f(1), f(2)); break;
    case Op::Rotate: gfx::matrix::rotate(m, f(0), f(1), f(2), f(3)); break;
    case Op::Scale: gfx::matrix::scale(m, f(0), f(1), f(2)); break;
    case Op::Perspective: gfx::matrix::perspective(m, s.v[0], s.v[1], s.v[2], s.v[3]); break;
    case Op::Ortho: gfx::matrix::ortho(m, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]); break;
    case Op::LookAt: gfx::matrix::lookAt(m, s.v, s.v + 3, s.v + 6); break;
  }
}

// Rounded to float first and widened again when passed as a double, so it is not the double
// nearest to 4/3.
const float kAspect = static_cast<float>(800.0 / 600.0);

const Case kCases[] = {
    {"rotations about each axis, both ways",
     {{Op::Rotate, {33.3, 1, 0, 0}},
      {Op::Rotate, {-71.9, 0, -1, 0}},
      {Op::Rotate, {200.01, 0, 0, 1}},
      {Op::Rotate, {5.5, -2, 0, 0}},
      {Op::Rotate, {12.25, 0, 0, -3}}}},
    {"rotations about a diagonal at the show's angles",
     {{Op::Rotate, {0.03 * 41777, 1, 1, 1}},
      {Op::Rotate, {2 * 17 + 0.1 * 41777, 1, 1, 1}},
      {Op::Rotate, {45.5 * 7 + 0.01 * 3000, 1, 1, 2 + 0.001 * 3000}},
      {Op::Rotate, {5 * 9 + 0.001 * 123456, 10, 19, 1}}}},
    {"an axis too short to turn about",
     {{Op::Rotate, {30, 0.00001, 0.00001, 0}}, {Op::Translate, {1, 2, 3}}}},
    {"a mesh placed, scaled and turned",
     {{Op::Load, {}},
      {Op::Translate, {0.35, 0.45, -1.2}},
      {Op::Scale, {0.1, 0.1, 0.1}},
      {Op::Rotate, {10.5, 1, 0, 0}},
      {Op::Rotate, {31.5, 0, 1, 0}},
      {Op::Rotate, {10.5, 0, 0, 1}}}},
    {"mirrors and growth",
     {{Op::Scale, {0.3, 0.3, -0.3}}, {Op::Scale, {1.8, 1.8, 1.8}}, {Op::Translate, {-2, 0, 0.75}}}},
    {"the perspectives",
     {{Op::Perspective, {45, kAspect, 0.1f, 10}}, {Op::Perspective, {135, kAspect, 0.1f, 10}}}},
    {"the start projection", {{Op::Perspective, {45, kAspect, 1, 9}}}},
    {"the flat screen", {{Op::Ortho, {-1, 1, -1, 1, -1, 1}}}},
    {"the readout's pixels", {{Op::Ortho, {0, 1440, 1080, 0, -1, 1}}}},
    {"looking at the ship",
     {{Op::LookAt, {4 - 0.0002 * 3210, 1, 0, 0, 0, 0, 0, 1, 0}}, {Op::Scale, {0.6, 0.6, 0.6}}}},
    {"a projection times a view",
     {{Op::Perspective, {45, kAspect, 0.1f, 10}}, {Op::Load, {}}, {Op::Rotate, {77.7, 1, 1, 1}}}},
};

}  // namespace

TEST(GfxMatrix, EveryTransformEqualsTheFixedPipelinesToTheBit) {
  requireGlContext();
  for (const Case &c : kCases) {
    gfx::matrixMode(gfx::MatrixStack::Modelview);
    // The push and the pop leave the modelview stack as the test found it; the matrix has to be
    // read back before the pop.
    gfx::pushMatrix();
    gfx::loadIdentity();
    // Nothing is loaded here, so a new Matrix4 has to be the identity to match loadIdentity.
    gfx::Matrix4 ours;
    for (const Step &s : c.steps) {
      throughGl(s);
      ourselves(ours, s);
    }
    float theirs[16];
    gfx::currentMatrix(gfx::MatrixStack::Modelview, theirs);
    gfx::popMatrix();
    // Comparing bytes tells 0.0 from -0.0, which == would call equal.
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(std::memcmp(&ours.m[i], &theirs[i], sizeof(float)), 0)
          << c.name << ", element " << i << ": " << ours.m[i] << " against " << theirs[i];
  }
}

TEST(GfxMatrix, ProductAndNormalMatrix) {
  gfx::Matrix4 a, b;
  gfx::matrix::translate(a, 1, 2, 3);
  gfx::matrix::scale(b, 2, 4, 8);
  // Translate then scale: the scale acts first on a point.
  float p[4];
  // The point (1, 1, 1) is scaled to (2, 4, 8), then moved to (3, 6, 11). With the factors swapped
  // it would be (4, 12, 32).
  gfx::matrix::transformPoint(gfx::matrix::product(a, b), 1, 1, 1, p);
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 6);
  EXPECT_EQ(p[2], 11);
  EXPECT_EQ(p[3], 1);
  // The normal matrix of a scale is its inverse; of a flat matrix, the identity.
  float n[9];
  gfx::matrix::normalMatrix(b, n);
  EXPECT_FLOAT_EQ(n[0], 0.5f);
  EXPECT_FLOAT_EQ(n[4], 0.25f);
  EXPECT_FLOAT_EQ(n[8], 0.125f);
  EXPECT_EQ(n[1], 0);
  // A zero scale in y makes the determinant zero, so there is no inverse to take. Indices 0, 4 and
  // 8, where i % 4 is 0, are the diagonal.
  gfx::Matrix4 flat;
  gfx::matrix::scale(flat, 1, 0, 1);
  gfx::matrix::normalMatrix(flat, n);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(n[i], i % 4 == 0 ? 1 : 0) << i;
}
