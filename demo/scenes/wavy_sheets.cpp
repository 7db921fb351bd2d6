// Wavy sheet scenes: empty slots until the scenes are drawn.
#include "demo/scenes/scenes.h"

void snowSheetsIntroScene(int) {}
void snowSheetsScene(int) {}
void causticSheetsScene(int) {}
void glowSheetsScene(int, int) {}
void firSheetsScene(int) {}
void starSpinScene(int) {}
