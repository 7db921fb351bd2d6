// Texture binding by registry index, with a one-entry cache of the last bound
// index that the frame cycle forgets at the start and end of every frame.
#pragma once

// The registry index bound last, or -1 when the next bind must do its work.
extern int lastBoundTexture;

void forgetBoundTexture();
