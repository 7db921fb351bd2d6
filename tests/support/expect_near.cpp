// Expectations for vectors and matrices (see expect_near.h).
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

// Both helpers check value by value with EXPECT_NEAR, which is non-fatal: one call reports each
// coordinate or element out of tolerance, and the calling test then carries on.
void expectVector(const Vector3 &v, float x, float y, float z, float tolerance) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

void expectMatrixNear(const std::array<float, 16> &actual, const std::array<float, 16> &expected,
                      const std::string &what, double tolerance) {
  for (size_t k = 0; k < actual.size(); ++k)
    EXPECT_NEAR(actual[k], expected[k], tolerance) << what << (what.empty() ? "" : " ") << "element " << k;
}
