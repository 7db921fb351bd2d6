// Snowflake ring and grid: empty slots until the scenes are drawn.
#include "demo/scenes/scenes.h"

void snowflakeRingScene(int, int) {}
void snowflakeGridScene(int, int) {}
