// The random point tables and the generator that fills them.
#include "demo/scenes/random_points.h"

Vector3 randomPoints[kRandomCubePointCount + kRandomFieldPointCount];
Vector3 *const randomCubePoints = randomPoints;
Vector3 *const randomFieldPoints = randomPoints + kRandomCubePointCount;

namespace {

float unitDraw(RandomGenerator &g) { return static_cast<float>(g.next()) / 32768.0f; }

}  // namespace

int RandomGenerator::next() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

void fillRandomPointTables() {
  RandomGenerator g;
  // The field table is drawn first although it lies after the cube table.
  for (int i = 0; i < kRandomFieldPointCount; ++i) {
    Vector3 &p = randomFieldPoints[i];
    p.x = unitDraw(g) * 8 - 4;
    p.y = unitDraw(g) * 2 - 1;
    p.z = unitDraw(g) * 8 - 4;
  }
  for (int i = 0; i < kRandomCubePointCount; ++i) {
    Vector3 &p = randomCubePoints[i];
    p.x = unitDraw(g) * 2 - 1;
    p.y = unitDraw(g) * 2 - 1;
    p.z = unitDraw(g) * 2 - 1;
  }
}
