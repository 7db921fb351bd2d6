// The pure geometry of the tunnels, sheets and snowflake scenes: the broken and
// smooth sheet corners, the closed tube rings and their lobes, the ring's
// fade-in, the grid's shrink and the intro's projection beats.
#include <gtest/gtest.h>

#include <cmath>

#include "demo/scenes/caustic_tunnels.h"
#include "demo/scenes/snowflake_ring.h"
#include "demo/scenes/wavy_sheets.h"

TEST(WavySheet, BrokenCornersAtZeroWaveMatchTheFacetRule) {
  const std::array<float, 4> first = wavySheetHeights(SheetKind::Broken, 0, 0, 0);
  EXPECT_FLOAT_EQ(first[0], 0.1f);
  EXPECT_FLOAT_EQ(first[1], 0.1f * std::sin(1.0f));
  EXPECT_FLOAT_EQ(first[2], 0.1f * std::sin(2.0f));
  EXPECT_FLOAT_EQ(first[3], 0.1f * std::cos(1.0f));
  // Cell (1, 0) starts at 0.1 cos 1: the corner it shares with cell (0, 0)
  // is drawn at two heights.
  const std::array<float, 4> next = wavySheetHeights(SheetKind::Broken, 1, 0, 0);
  EXPECT_FLOAT_EQ(next[0], 0.1f * std::cos(1.0f));
  EXPECT_GT(std::fabs(next[0] - first[1]), 0.02f);
}

// Corner order: 0 = (i, j), 1 = (i + 1, j), 2 = (i + 1, j + 1), 3 = (i, j + 1).
// Counts the shared corners on which neighbouring cells disagree.
int disagreeingCorners(SheetKind kind, float w) {
  int count = 0;
  auto differ = [&](float a, float b) { count += std::fabs(a - b) > 1e-6f; };
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      const std::array<float, 4> h = wavySheetHeights(kind, i, j, w);
      if (i < 19) {
        const std::array<float, 4> right = wavySheetHeights(kind, i + 1, j, w);
        differ(h[1], right[0]);
        differ(h[2], right[3]);
      }
      if (j < 19) {
        const std::array<float, 4> above = wavySheetHeights(kind, i, j + 1, w);
        differ(h[3], above[0]);
        differ(h[2], above[1]);
      }
    }
  }
  return count;
}

TEST(WavySheet, SmoothSheetIsOneSurfaceWhileBrokenSheetSplitsAtEveryColumn) {
  for (float w : {0.0f, 1.7f, 54.0f}) {
    EXPECT_EQ(disagreeingCorners(SheetKind::Smooth, w), 0) << "w " << w;
    // Cells of one column agree with the cell above them (both take the cosine
    // of d + 1 and the sine of d + 2), but every corner shared across a column
    // boundary is drawn at two heights: 19 boundaries x 20 cells x 2 corners.
    EXPECT_EQ(disagreeingCorners(SheetKind::Broken, w), 760) << "w " << w;
  }
}

TEST(TunnelTube, LastRingClosesOntoTheFirst) {
  for (float base : {0.5f, 0.8f, 1.1f}) {
    const RingPoint first = tunnelRingPoint(0, base);
    const RingPoint last = tunnelRingPoint(64, base);
    EXPECT_NEAR(last.x, first.x, 1e-6) << "base " << base;
    EXPECT_NEAR(last.y, first.y, 1e-6) << "base " << base;
    // Ring 32 lies opposite ring 0.
    EXPECT_NEAR(tunnelRingPoint(32, base).x, -first.x, 1e-6);
  }
  const RingPoint first = sparkRingPoint(0);
  const RingPoint last = sparkRingPoint(66);
  EXPECT_NEAR(last.x, first.x, 1e-6);
  EXPECT_NEAR(last.y, first.y, 1e-6);
}

float ringRadius(RingPoint p) { return std::hypot(p.x, p.y); }

TEST(TunnelTube, NarrowestMainTubeLetsTheSparkTubePokeThrough) {
  // Base 0.5: the eight lobes reach 0.35 to 0.65, the spark tube 0.37 to 0.53.
  float mainLow = 10, mainHigh = 0, sparkLow = 10, sparkHigh = 0;
  for (int i = 0; i < 64; ++i) {
    const float r = ringRadius(tunnelRingPoint(i, 0.5f));
    mainLow = std::min(mainLow, r);
    mainHigh = std::max(mainHigh, r);
  }
  for (int i = 0; i < 66; ++i) {
    const float r = ringRadius(sparkRingPoint(i));
    sparkLow = std::min(sparkLow, r);
    sparkHigh = std::max(sparkHigh, r);
  }
  EXPECT_NEAR(mainLow, 0.35f, 1e-5);
  EXPECT_NEAR(mainHigh, 0.65f, 1e-5);
  EXPECT_NEAR(sparkLow, 0.37f, 2e-3);  // the lobes' peaks fall between rings
  EXPECT_NEAR(sparkHigh, 0.53f, 2e-3);
  EXPECT_GT(sparkHigh, mainLow);
}

TEST(TunnelTube, WobbleShiftsEachRingByItsOwnPhase) {
  // The fir tunnel's shift: ring i moves by 0.2 (cos(i + phase), sin(i + phase)).
  const float phase = 170.0f;
  for (int i : {0, 5, 63}) {
    const RingPoint plain = tunnelRingPoint(i, 1);
    const RingPoint moved = tunnelRingPoint(i, 1, 0.2f, phase);
    EXPECT_NEAR(moved.x - plain.x, 0.2 * std::cos(i + phase), 1e-6) << "ring " << i;
    EXPECT_NEAR(moved.y - plain.y, 0.2 * std::sin(i + phase), 1e-6) << "ring " << i;
  }
}

TEST(SnowflakeRing, FadesInOverHalfTheLength) {
  struct Case {
    int t, length, level;
  };
  const Case cases[] = {{0, 10000, 0},       {2500, 10000, 128}, {5000, 10000, 256},
                        {18000, 10000, 256}, {500, 10000, 25},   {1, 0, 256}};
  for (const Case &c : cases)
    EXPECT_EQ(snowflakeRingLevel(c.t, c.length), c.level) << c.t << " of " << c.length;
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(snowflakeRingGrey(n, 128), 8 * n);
    EXPECT_EQ(snowflakeRingGrey(n, 256), 16 * n);
  }
  // The nearest flake stays black; the farthest reaches 112.
  EXPECT_EQ(snowflakeRingGrey(0, 256), 0);
  EXPECT_EQ(snowflakeRingGrey(7, 256), 112);
  EXPECT_EQ(snowflakeRingGrey(7, 25), 10);  // 7 * 16 * 25 / 256 = 10.9, truncated
}

TEST(SnowflakeGrid, ShrinksToNothingAtTwoAndAHalfLengths) {
  EXPECT_FLOAT_EQ(snowflakeGridSize(0, 11000), 3.0f);
  EXPECT_FLOAT_EQ(snowflakeGridSize(11000, 11000), 1.8f);
  EXPECT_FLOAT_EQ(snowflakeGridSize(27500, 11000), 0.0f);
  EXPECT_FLOAT_EQ(snowflakeGridSize(10000, 10000), 1.8f);
  EXPECT_FLOAT_EQ(snowflakeGridSize(25000, 10000), 0.0f);
}

TEST(SnowSheetsIntro, ProjectionBeats) {
  struct Case {
    int t;
    SheetProjection projection;
  };
  const Case cases[] = {
      {0, SheetProjection::Unchanged},       {400, SheetProjection::Unchanged},
      {500, SheetProjection::Perspective},   {2499, SheetProjection::Perspective},
      {2500, SheetProjection::Flat},         {4499, SheetProjection::Flat},
      {4500, SheetProjection::Perspective},  {12500, SheetProjection::Perspective},
      {14499, SheetProjection::Perspective}, {14500, SheetProjection::Flat},
      {17499, SheetProjection::Flat},
  };
  for (const Case &c : cases) EXPECT_EQ(introProjection(c.t), c.projection) << "t " << c.t;
}
