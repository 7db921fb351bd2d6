// The title picture: "LOADING1.BMP" and the left 288 columns of
// "LOADING2.BMP" side by side over the top 512 screen rows, drawn as a grid of
// 160 x 100 cells that each darken with demoTime, so the picture dissolves
// from the top-left corner towards the bottom-right. Drawn once at full
// brightness while the packs load and as the opening of the show. Needs the
// texture registry and binding, the clock and the orthographic projection.
#pragma once

#include <cstdint>

// When the low byte of restartClock is 1, demoTime is set to 0 first (the
// loading frame: every cell at full brightness).
void loadingScreen(int restartClock);

// The grey level of cell (column i, row j) at time `ms`: 1 at time 0, falling
// to 0 (black) once (800 - 4i)(400 - 3.5j) ms / 36,000,000 reaches 1.
float loadingCellGrey(int i, int j, int64_t ms);
