// Caustic tunnels: an empty slot until the scene is drawn.
#include "demo/scenes/scenes.h"

void causticTunnelScene(int) {}
void snowTunnelScene(int) {}
