// Texture binding modes: the bind cache.
#include "assets/texture_binding.h"

int lastBoundTexture = -1;

void forgetBoundTexture() { lastBoundTexture = -1; }
