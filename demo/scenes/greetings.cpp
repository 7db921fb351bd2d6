// Greetings: an empty slot until the scene is drawn.
#include "demo/scenes/scenes.h"

void greetingsScene(int) {}
