// sync_bench [MOVES]: how far the music is from the picture's clock after the
// player's moves. Plays music.mp3 (working directory) as the live show does,
// with the show's clock, then makes MOVES (default 20) moves to random times
// through playerMoveTo, the path of the arrow, page and Home keys; every fifth
// is made while paused and followed by a resume (Space). Side by side, each
// target is also reached the plain way: Mix_SetMusicPosition to the target
// and the clock to the target, as --start does.
//
// Each time SDL_mixer hands a buffer of music to the audio device (its
// post-mix callback; 2048 samples, 46 ms) the bench notes the clock and the
// music time of the buffer's first sample: the position SDL_mixer reports
// right after the move (the decoder's, exact after a seek) plus the samples
// handed over since. Their difference, the median over 600 ms after the move,
// is the offset: 0 when a buffer leaves the mixer exactly when the picture
// shows its first sample's time. The device plays every buffer the same fixed
// time after it is handed over, so that time is the same before and after a
// move and is left out. The position SDL_mixer reports at each handover minus
// the clock is printed too (where the decoder stands, one buffer and up to one
// MP3 frame ahead of the handed-over sample).
//
// Without a sound card, SDL's dummy driver (SDL_AUDIODRIVER=dummy) takes the
// buffers at the pace of real time.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

#include "app/player.h"
#include "platform/clock.h"
#include "platform/music.h"

namespace {

struct Handover {
  int64_t reported;   // reported position minus the clock, ms
  int64_t delivered;  // the buffer's first sample minus the clock, ms
};

// Shared with the audio thread. A move bumps the generation; buffers noted
// under an older one are left out.
struct BenchState {
  std::atomic<int64_t> moveTarget{0};
  std::atomic<int64_t> samplesSinceMove{0};
  std::atomic<int> generation{0};
  int bytesPerSample = 4;
  int rate = 44100;
  std::mutex lock;
  std::vector<Handover> handovers;
} bench;

void noteHandover(void *, Uint8 *, int bytes) {
  if (playerPaused()) return;
  const int generation = bench.generation.load();
  const int64_t clock = elapsedMs();
  const int64_t first = bench.moveTarget.load() + bench.samplesSinceMove.load() * 1000 / bench.rate;
  const Handover h{musicPositionMs() - clock, first - clock};
  bench.samplesSinceMove += bytes / bench.bytesPerSample;
  std::lock_guard<std::mutex> hold(bench.lock);
  if (generation == bench.generation.load()) bench.handovers.push_back(h);
}

// A move (or resume) and the start of its count. SDL_mixer moves the music
// under its audio lock, so a buffer is handed over wholly before or after it;
// one handed over between the move and the new count could miscount (a window
// of microseconds against a buffer every 46 ms).
template <typename Move>
void moveAndCount(Move move) {
  move();
  const int64_t position = musicPositionMs();
  std::lock_guard<std::mutex> hold(bench.lock);
  bench.moveTarget = position;
  bench.samplesSinceMove = 0;
  bench.handovers.clear();
  bench.generation += 1;
}

Handover medianAfter(int milliseconds) {
  SDL_Delay(static_cast<Uint32>(milliseconds));
  std::vector<Handover> h;
  {
    std::lock_guard<std::mutex> hold(bench.lock);
    h = bench.handovers;
  }
  if (h.empty()) return {};
  auto median = [&h](int64_t Handover::*field) {
    std::vector<int64_t> v;
    for (const Handover &x : h) v.push_back(x.*field);
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  return {median(&Handover::reported), median(&Handover::delivered)};
}

}  // namespace

int main(int argc, char **argv) {
  const int moves = argc > 1 ? std::atoi(argv[1]) : 20;
  if (moves < 1 || moves > 1000) {
    std::fprintf(stderr, "usage: sync_bench [MOVES from 1 to 1000]\n");
    return 2;
  }
  SDL_Init(SDL_INIT_TIMER);
  startMusic(findDataFile("music.mp3"));
  if (musicPositionMs() < 0) {
    std::fprintf(stderr,
                 "sync_bench: no music playing (music.mp3 in the working directory, an audio device)\n");
    return 1;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  bench.rate = frequency;
  bench.bytesPerSample = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  // The show's start: the music from 0, the clock zeroed just after.
  Mix_SetPostMix(noteHandover, nullptr);
  initClock();
  resetClock();
  startPlayer({});
  // The show's start, as described: the music began a moment before the clock.
  SDL_Delay(1500);
  {
    std::lock_guard<std::mutex> hold(bench.lock);
    std::vector<int64_t> v;
    for (const Handover &x : bench.handovers) v.push_back(x.reported);
    std::sort(v.begin(), v.end());
    if (!v.empty())
      std::printf("show start, before any move: reported position %+lld ms against the clock\n",
                  static_cast<long long>(v[v.size() / 2]));
  }
  std::mt19937 random(2024);
  std::uniform_int_distribution<int64_t> anywhere(0, 200000);
  int64_t worstPlayer = 0, worstPlain = 0;
  for (int i = 0; i < moves; ++i) {
    const int64_t target = anywhere(random);
    moveAndCount([target] {
      Mix_SetMusicPosition(static_cast<double>(target) / 1000.0);
      seekClock(target);
    });
    const Handover plain = medianAfter(600);
    const bool paused = i % 5 == 4;
    if (paused) {
      demoTime = elapsedMs();  // the frame on the screen, as the show's loop leaves it
      playerKey(' ', 0, false);
      SDL_Delay(300);
      playerMoveTo(target);
      SDL_Delay(300);
      moveAndCount([] { playerKey(' ', 0, false); });
    } else {
      moveAndCount([target] { playerMoveTo(target); });
    }
    const Handover h = medianAfter(600);
    worstPlayer = std::max<int64_t>(worstPlayer, std::llabs(h.delivered));
    worstPlain = std::max<int64_t>(worstPlain, std::llabs(plain.delivered));
    std::printf(
        "move %2d to %6lld ms%-24s player %+4lld ms (reported %+4lld), plain %+4lld ms (reported %+4lld)\n",
        i + 1, static_cast<long long>(target), paused ? ", paused and resumed:" : ":",
        static_cast<long long>(h.delivered), static_cast<long long>(h.reported),
        static_cast<long long>(plain.delivered), static_cast<long long>(plain.reported));
  }
  std::printf("worst offset over %d moves: player %lld ms, plain seek %lld ms (a frame at 60 fps: 16.7 ms)\n",
              moves, static_cast<long long>(worstPlayer), static_cast<long long>(worstPlain));
  Mix_SetPostMix(nullptr, nullptr);
  stopMusic();
  SDL_Quit();
  return 0;
}
