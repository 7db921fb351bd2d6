// The mixer's buffer handovers, noted on the audio thread by a post-mix
// effect; read on the main thread.
#include "platform/music_buffers.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>

namespace {

struct BufferWatch {
  // Written on the audio thread: the counter at the last handover and the
  // time from the one before (the device's pace, which may differ a little
  // from the buffer's length), in counter ticks.
  std::atomic<int64_t> lastHandover{0};
  std::atomic<int64_t> handoverTicks{0};
  // Set before the effect is registered.
  int rate = 0;
  int64_t frameBytes = 0;
};
BufferWatch watch;

void noteHandover(int, void *, int bytes, void *) {
  const int64_t frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
  const int64_t length = bytes / watch.frameBytes * frequency / watch.rate;
  const int64_t now = static_cast<int64_t>(SDL_GetPerformanceCounter());
  const int64_t since = now - watch.lastHandover;
  // The measured pace, unless the previous handover is missing or far off
  // (the start, a stalled device).
  watch.handoverTicks = watch.lastHandover != 0 && since > length / 2 && since < length * 2 ? since : length;
  watch.lastHandover = now;
}

// Effects are dropped when the output closes.
void forgetHandovers(int, void *) { watch.lastHandover = 0; }

}  // namespace

void watchMusicBuffers() {
  int channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&watch.rate, &format, &channels) || watch.rate <= 0 || channels <= 0) return;
  watch.frameBytes = channels * static_cast<int64_t>(SDL_AUDIO_BITSIZE(format) / 8);
  watch.lastHandover = 0;
  Mix_RegisterEffect(MIX_CHANNEL_POST, noteHandover, forgetHandovers, nullptr);
}

int64_t msUntilNextMusicBuffer() {
  const int64_t last = watch.lastHandover, period = watch.handoverTicks;
  if (last == 0 || period <= 0) return 0;
  const int64_t frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
  const int64_t wait = last + period - static_cast<int64_t>(SDL_GetPerformanceCounter());
  return std::clamp<int64_t>(wait, 0, period) * 1000 / frequency;
}
