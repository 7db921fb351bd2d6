// The music's buffers on their way to the audio device: when the mixer last
// handed one over and how long each plays, so a move of the track can allow
// for the buffer that is still to come. Needs SDL2_mixer's open output.
#pragma once

#include <cstdint>

// Starts noting each buffer the mixer hands over (after the output is open).
void watchMusicBuffers();
// Milliseconds until the mixer hands over its next buffer (0 before the first
// or when it is due): a move of the track sounds only from that buffer on.
int64_t msUntilNextMusicBuffer();
