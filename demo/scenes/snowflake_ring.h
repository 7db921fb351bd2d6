// The snowflake ring and grid: the pure rules behind their fade and shrink.
#pragma once

// The ring's brightness level after t of length ms: 2t / length * 256,
// truncated, at most 256.
int snowflakeRingLevel(int t, int length);
// The grey of ring flake n at that level: n * 16 * level / 256, truncated.
int snowflakeRingGrey(int n, int level);
// The grid flakes' half-diagonal: 3 * (1 - 0.4 * t / length) in single precision.
float snowflakeGridSize(int t, int length);
