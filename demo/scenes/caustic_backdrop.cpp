// Caustic backdrop scenes: empty slots until the scenes are drawn.
#include "demo/scenes/scenes.h"

void firGlintBackdrop(int) {}
void corridorScene(int) {}
void fogLayersScene(int, int) {}
