// Particle patch scenes: empty slots until the scenes are drawn.
#include "demo/scenes/scenes.h"

void sparkStreamScene(int) {}
void sparkPatchesScene(int) {}
void furSnowScene(int) {}
