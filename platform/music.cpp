// Music playback through SDL2_mixer, from memory: the file's valid MP3 frames
// are read once (platform/mp3_probe.h) and the decoder gets just those bytes,
// so a seek never walks whatever follows them in a damaged file.
#include "platform/music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/data_files.h"
#include "platform/mp3_probe.h"
#include "platform/music_buffers.h"
#include "platform/system.h"

namespace {

struct MusicState {
  bool audioOpen = false;
  Mix_Music *track = nullptr;
  // What the track decodes; it outlives the track.
  std::vector<uint8_t> stream;
};
MusicState music;

void silent(const char *why, const char *detail) {
  std::fprintf(stderr, "vorlanth: %s (%s); the show runs silent\n", why, detail);
}

}  // namespace

void startMusic(const DataFile &file) {
  systemQuietenAudioLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    silent("no audio device", SDL_GetError());
    return;
  }
  music.audioOpen = true;
  Mix_Init(MIX_INIT_MP3);
  const std::string cannotPlay = "cannot play " + file.name;
  if (!file.found) {
    silent(cannotPlay.c_str(), file.problem.c_str());
    return;
  }
  // Checked first: the decoder would take a text file for a damaged MP3 and
  // print lines of its own about it.
  Mp3Scan scan;
  std::string problem;
  if (!loadMp3(file.path, scan, music.stream, problem)) {
    silent(cannotPlay.c_str(), problem.c_str());
    return;
  }
  if (!problem.empty())
    std::fprintf(stderr, "vorlanth: warning: only the first %.1f s of %s play (%s)\n",
                 scan.durationMs / 1000.0, file.path.c_str(), problem.c_str());
  // The bound of the scan keeps the size well inside an int.
  SDL_RWops *bytes = SDL_RWFromConstMem(music.stream.data(), static_cast<int>(music.stream.size()));
  // The type is given: a stream that starts with padding has no magic bytes.
  music.track = bytes ? Mix_LoadMUSType_RW(bytes, MUS_MP3, 1) : nullptr;
  if (!music.track) {
    silent(cannotPlay.c_str(), Mix_GetError());
    return;
  }
  // -1: when the track ends it starts again from the beginning.
  if (Mix_PlayMusic(music.track, -1) != 0) silent(cannotPlay.c_str(), Mix_GetError());
  watchMusicBuffers();
}

// The track is moved on by the wait for the next buffer, so it is in step
// with the clock when that buffer sounds.
void seekMusic(int64_t ms) {
  if (music.track) Mix_SetMusicPosition(static_cast<double>(ms + msUntilNextMusicBuffer()) / 1000.0);
}

void pauseMusic() {
  if (music.track) Mix_PauseMusic();
}

void resumeMusic() {
  if (music.track) Mix_ResumeMusic();
}

int64_t musicPositionMs() {
  const double seconds = music.track ? Mix_GetMusicPosition(music.track) : -1.0;
  return seconds < 0 ? -1 : static_cast<int64_t>(seconds * 1000.0 + 0.5);
}

void stopMusic() {
  if (!music.audioOpen) return;
  Mix_HaltMusic();
  if (music.track) Mix_FreeMusic(music.track);
  music.track = nullptr;
  music.stream = {};
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  music.audioOpen = false;
}
