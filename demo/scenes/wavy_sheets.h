// The wavy sheets' shared step: one 20 x 20-cell rippled square -1..1 with the
// whole texture on it, either broken into tilted strips that glitter or one
// smooth diagonal wave. Needs the drawing interface.
#pragma once

#include <array>

enum class SheetKind { Broken, Smooth };

// The heights of cell (i, j)'s four corners in drawing order: (i, j),
// (i + 1, j), (i + 1, j + 1), (i, j + 1). Broken cells take a sine where the
// next cell along i takes a cosine, so every corner shared across that
// boundary is drawn at two heights; smooth cells agree on every corner.
std::array<float, 4> wavySheetHeights(SheetKind kind, int i, int j, float w);

// The projection the snow sheets intro draws its sheets in at time t: flat above
// 500 ms except in the two-second perspective beats from 500 + 4000k
// (k = 0..3), and the caller's own before 500 ms.
enum class SheetProjection { Unchanged, Flat, Perspective };
SheetProjection introProjection(int t);

// Emits the 400 quads into a quads batch the caller has opened.
void drawWavySheet(SheetKind kind, float w);
