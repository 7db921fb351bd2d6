// The music track: "music.mp3" as the data lookup found it (platform/data_files.h),
// looped, stopped at teardown. Without the file or without an audio device the
// show runs silent.
#pragma once

#include <cstdint>
#include <string>

#include "platform/data_files.h"

// Plays `file` (a file that was not found: one line, the show runs silent).
void startMusic(const DataFile &file);
// Moves the playing track to `ms` (--start, the player's seeks).
void seekMusic(int64_t ms);
// The player's pause and resume; the track keeps its place.
void pauseMusic();
void resumeMusic();
// Where the decoder stands in the track, -1 without a track.
int64_t musicPositionMs();
void stopMusic();
