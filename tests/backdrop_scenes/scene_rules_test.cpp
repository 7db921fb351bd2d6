// The pure rules behind the backdrop, particle, lattice and canopy scenes:
// the animation frames, the swarm drift, the lattice colours and the sway.
#include <gtest/gtest.h>

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/fir_canopy.h"
#include "demo/scenes/particle_patches.h"
#include "demo/scenes/scenes.h"
#include "demo/scenes/star_lattice.h"

#include <cmath>
#include <vector>

TEST(PingPongFrame, BothPeriodsOverTwoCycles) {
  const std::vector<int> period16 = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
  const std::vector<int> period15 = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1};
  for (int count = 0; count < 40; ++count) {
    EXPECT_EQ(pingPongFrame(count, 16), period16[count % 16]) << "count " << count;
    EXPECT_EQ(pingPongFrame(count, 15), period15[count % 15]) << "count " << count;
  }
}

TEST(CausticFrame, AdvancesEvery40MsAndWrapsAfter32) {
  struct Case {
    int64_t t;
    int frame;
  };
  const Case cases[] = {{0, 0},    {39, 0},      {40, 1},   {1279, 31},
                        {1280, 0}, {170000, 26}, {9000, 1}, {int64_t{1280} * 5000000000 + 40, 1}};
  for (const Case &c : cases) EXPECT_EQ(causticFrame(c.t), c.frame) << "t " << c.t;
}

TEST(SnowfallFrame, PingPongsOverFifteenStepsOf80Ms) {
  EXPECT_EQ(snowfallFrame(0), 0);
  EXPECT_EQ(snowfallFrame(7 * 80), 7);
  EXPECT_EQ(snowfallFrame(8 * 80), 7);
  EXPECT_EQ(snowfallFrame(9 * 80 + 79), 6);
  EXPECT_EQ(snowfallFrame(14 * 80), 1);
  EXPECT_EQ(snowfallFrame(15 * 80), 0);  // repeats every 1200 ms
}

TEST(DriftX, MovesRightAndReentersOnlyFromAboveTwo) {
  struct Case {
    float pointX;
    int t;
    float x;
  };
  const Case cases[] = {
      {0.9f, 7000, 0.6f},  // 3.6 + 5 = 8.6, reduced twice
      {0.9f, 0, 1.6f},     // 3.6 - 2, not reduced
      {-1, 0, -6},         // at or below -2: left off screen
      {0.5f, 2000, 2},     // exactly 2 stays
      {0.5f, 2001, -1.999f},
  };
  for (const Case &c : cases) EXPECT_NEAR(driftX(c.pointX, c.t), c.x, 1e-5) << c.pointX << " at " << c.t;
  // The fur scene hands demoTime itself: the drift term starts near 168 and
  // still folds into the screen band.
  for (int t = 170000; t < 185000; t += 997) {
    const float x = driftX(0.25f, t);
    EXPECT_GT(x, -2);
    EXPECT_LE(x, 2);
    EXPECT_NEAR(std::remainder(x - (1 + 0.001 * (t - 2000)), 4.0), 0, 1e-3);
  }
}

TEST(LatticePoint, CornerIsBlackAndFrozen) {
  for (int64_t T : {int64_t{2001}, int64_t{7777}, int64_t{19999}}) {
    const LatticePoint p = latticePoint(-7, -7, -7, T);
    EXPECT_EQ(p.grey, 0);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(p.blue[b], 0) << "blue " << b;
    // Weight 0: the wobble sits at cos 0 on every axis.
    EXPECT_FLOAT_EQ(p.x, -17.5f + 0.75f);
    EXPECT_FLOAT_EQ(p.y, -17.5f + 0.75f);
    EXPECT_FLOAT_EQ(p.x1, -15 + 0.75f);
    EXPECT_FLOAT_EQ(p.z1, -15 + 0.75f);
  }
}

TEST(LatticePoint, CentreColoursAndNeighbourEnds) {
  const int64_t T = 5000;
  const LatticePoint p = latticePoint(0, 0, 0, T);
  EXPECT_FLOAT_EQ(p.x, 0.75f);
  EXPECT_FLOAT_EQ(p.y, 0.75f);
  EXPECT_FLOAT_EQ(p.z, 0.75f);
  const float end = static_cast<float>(2.5 + 0.75 * std::cos(0.001 * T));
  EXPECT_FLOAT_EQ(p.x1, end);
  EXPECT_FLOAT_EQ(p.y1, end);
  EXPECT_FLOAT_EQ(p.z1, end);
  EXPECT_EQ(p.grey, 64);
  // sin(3) = 0.1411: 128 x that truncates to 18, plus 128.
  EXPECT_EQ(p.blue[0], 146);
  // The far-end blues: their sine terms are negative here (-93.007, -13.558,
  // -31.002) and truncate towards zero before the 128 is added.
  EXPECT_EQ(p.blue[1], 35);
  EXPECT_EQ(p.blue[2], 115);
  EXPECT_EQ(p.blue[3], 97);
}

TEST(LatticePoint, WeightScalesGreyAndBlue) {
  // (3, 0, 0): r = 1 - 9/147; grey = trunc(64 r) = 60.
  const LatticePoint p = latticePoint(3, 0, 0, 0);
  EXPECT_EQ(p.grey, 60);
  // At T = 0 every wobble is cos 0: X = 8.25, Y = Z = 0.75; 128 sin(18) =
  // -96.13 truncates to -96, so r x 32 = 30.04 gives 30.
  EXPECT_EQ(p.blue[0], 30);
}

TEST(CanopySway, MiddleRowStillOuterRowsSlower) {
  for (int t : {0, 3000, 9000}) {
    EXPECT_FLOAT_EQ(canopySway(0, 0, t), 0.8f) << "middle row sits at 0.8";
  }
  // Row 7 has weight 2/3.
  EXPECT_NEAR(canopySway(7, 7, 5000), 5.6 + 0.8 * std::cos(0.0002 * 7 * (2.0 / 3.0) * 5000), 1e-5);
  EXPECT_NEAR(canopySway(-3, 7, 5000), -2.4 + 0.8 * std::cos(0.0002 * -3 * (2.0 / 3.0) * 5000), 1e-5);
}
