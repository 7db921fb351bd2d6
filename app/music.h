// The music track: "music.mp3" from the working directory, looped, stopped at
// teardown. Without the file or without an audio device the show runs silent.
#pragma once

#include <cstdint>
#include <string>

void startMusic(const char *fileName);
// Moves the playing track to `ms` (the --start option).
void seekMusic(int64_t ms);
void stopMusic();
