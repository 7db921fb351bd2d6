// Shader-lit mesh scene: an empty slot until the scene is drawn.
#include "demo/scenes/scenes.h"

void litMeshScene(int) {}
