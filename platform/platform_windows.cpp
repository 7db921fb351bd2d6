// The display's own errors on Windows: there is no X server whose errors
// could end the process; a lost window or context reaches the show through
// SDL's events and GL's answers, as on the other systems.
#include "platform/platform.h"

struct SDL_Window;

void platformCatchX11Errors() {}

bool platformDisplayFailed() { return false; }

// Windows itself puts a fullscreen window over the screen.
bool platformWindowManagerMissing(SDL_Window *) { return false; }
