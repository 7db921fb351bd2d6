// The music track: "music.mp3" from the working directory, looped, stopped at
// teardown. Without the file or without an audio device the show runs silent.
#pragma once

#include <cstdint>
#include <string>

void startMusic(const char *fileName);
// Moves the playing track to `ms` (the --start option).
void seekMusic(int64_t ms);
void stopMusic();
// True when the file starts like an MP3 (an ID3 tag or an MPEG audio frame).
bool looksLikeMp3(const std::string &path);
