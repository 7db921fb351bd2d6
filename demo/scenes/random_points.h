// The two random point tables that scenes share, filled once at start-up from
// the runtime's never-seeded generator: the same points on every run.
#pragma once

#include <cstdint>

#include "math/vector3.h"

// One array of 8000 points: the 1000 cube points, then the 7000 field points.
constexpr int kRandomCubePointCount = 1000;
constexpr int kRandomFieldPointCount = 7000;
extern Vector3 randomPoints[kRandomCubePointCount + kRandomFieldPointCount];
extern Vector3 *const randomCubePoints;   // each coordinate in [-1, 1)
extern Vector3 *const randomFieldPoints;  // x, z in [-4, 4), y in [-1, 1)

// The runtime's never-seeded generator (state starts at 1).
struct RandomGenerator {
  uint32_t state = 1;
  int next();
};
void fillRandomPointTables();
