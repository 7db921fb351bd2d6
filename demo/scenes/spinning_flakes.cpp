// Spinning flake scenes: empty slots until the scenes are drawn.
#include "demo/scenes/scenes.h"

void furFlakesScene(int) {}
void glintFlakesScene(int) {}
