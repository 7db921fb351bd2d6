// Fir canopy: an empty slot until the scene is drawn.
#include "demo/scenes/scenes.h"

void firTreeScene(int) {}
