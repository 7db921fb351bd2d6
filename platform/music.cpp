// Music playback through SDL2_mixer.
#include "platform/music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <string>

#include "platform/data_files.h"
#include "platform/mp3_probe.h"
#include "platform/music_buffers.h"
#include "platform/system.h"

namespace {

bool audioOpen = false;
Mix_Music *track = nullptr;

void silent(const char *why, const char *detail) {
  std::fprintf(stderr, "vorlanth: %s (%s); the show runs silent\n", why, detail);
}

}  // namespace

void startMusic(const char *fileName) {
  systemQuietenAudioLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    silent("no audio device", SDL_GetError());
    return;
  }
  audioOpen = true;
  Mix_Init(MIX_INIT_MP3);
  const std::string cannotPlay = std::string("cannot play ") + fileName;
  DataFile music = findDataFile(fileName);
  if (!music.found) {
    silent(cannotPlay.c_str(), music.problem.c_str());
    return;
  }
  // Checked first: the decoder would take a text file for a damaged MP3 and
  // print lines of its own about it.
  if (!looksLikeMp3(music.path)) {
    silent(cannotPlay.c_str(), "empty or not an MP3");
    return;
  }
  track = Mix_LoadMUS(music.path.c_str());
  if (!track) {
    silent(cannotPlay.c_str(), Mix_GetError());
    return;
  }
  // -1: when the track ends it starts again from the beginning.
  if (Mix_PlayMusic(track, -1) != 0) silent(cannotPlay.c_str(), Mix_GetError());
  watchMusicBuffers();
}

// The track is moved on by the wait for the next buffer, so it is in step
// with the clock when that buffer sounds.
void seekMusic(int64_t ms) {
  if (track) Mix_SetMusicPosition(static_cast<double>(ms + msUntilNextMusicBuffer()) / 1000.0);
}

void pauseMusic() {
  if (track) Mix_PauseMusic();
}

void resumeMusic() {
  if (track) Mix_ResumeMusic();
}

int64_t musicPositionMs() {
  const double seconds = track ? Mix_GetMusicPosition(track) : -1.0;
  return seconds < 0 ? -1 : static_cast<int64_t>(seconds * 1000.0 + 0.5);
}

void stopMusic() {
  if (!audioOpen) return;
  Mix_HaltMusic();
  if (track) Mix_FreeMusic(track);
  track = nullptr;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioOpen = false;
}
