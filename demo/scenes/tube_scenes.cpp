// Tube scenes: empty slots until the scenes are drawn.
#include "demo/scenes/scenes.h"

void bumpMeshScene(int) {}
void firTunnelScene(int) {}
