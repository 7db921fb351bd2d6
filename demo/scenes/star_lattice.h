// The star lattice's pure rules: where a lattice point and the far ends of its
// three lines lie at time T, and the colours of the point and its lines.
#pragma once

#include <cstdint>

// Lattice point (i, j, k), each index in -7..6, at time T (demoTime).
struct LatticePoint {
  float x, y, z;     // the point itself
  float x1, y1, z1;  // its +x, +y, +z neighbours, placed with this point's weight
  unsigned char grey;
  // The point's blue, then the far ends' blues towards +z, +y and +x.
  unsigned char blue[4];
};

LatticePoint latticePoint(int i, int j, int k, int64_t T);
