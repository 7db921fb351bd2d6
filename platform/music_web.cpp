// The music in a browser, through the Web Audio API. The page decodes the
// track once (Module.vorlanthMusic, an AudioBuffer, in the audio context
// Module.vorlanthAudio that the viewer's click started); here it is played
// from a place, paused and moved with the show. While it plays, the clock's
// counter is the context's output clock (Module.vorlanthAudioClock), so the
// picture follows what is heard. Without a decoded track the show runs
// silent, as on the desktop.
#include "platform/music.h"

#include <emscripten/emscripten.h>

#include <cstdio>

namespace {

// The JavaScript below keeps its own layout.
// clang-format off

// Starts the track at `ms` (looped, as the desktop's), through the page's
// volume where it gives one, from the moment the context will sound next: the output's latency is skipped, so what is heard
// when the output clock reads t is the track at t.
EM_JS(void, webMusicPlayFrom, (double ms), {
  const audio = Module['vorlanthAudio'], state = Module['vorlanthPlayback'];
  if (state.source) state.source.stop();
  const source = audio.createBufferSource();
  source.buffer = Module['vorlanthMusic'];
  source.loop = true;
  source.connect(Module['vorlanthOutput'] || audio.destination);
  const latency = audio.currentTime - Module['vorlanthAudioClock']();
  const offset = (ms / 1000 + Math.max(0, latency)) % source.buffer.duration;
  source.start(0, offset);
  state.source = source;
  state.startedAt = audio.currentTime - offset;
});

EM_JS(void, webMusicStop, (), {
  const state = Module['vorlanthPlayback'];
  if (state.source) state.source.stop();
  state.source = null;
});

// 1 when a decoded track and a running context are there; the clock then
// follows the context.
EM_JS(int, webMusicOpen, (), {
  const audio = Module['vorlanthAudio'];
  if (!audio || !Module['vorlanthMusic'] || audio.state != 'running') return 0;
  Module['vorlanthPlayback'] = {source : null, startedAt : 0};
  // The time the speakers are at: the last output stamp, carried on by the
  // page's clock since it was taken. It stands still while the context is
  // suspended (a hidden page).
  let last = 0;
  Module['vorlanthAudioClock'] = () => {
    if (audio.state != 'running') return last;
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : {};
    if (stamp.performanceTime > 0)
      last = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    else
      last = audio.currentTime - (audio.baseLatency || 0) - (audio.outputLatency || 0);
    return last;
  };
  return 1;
});

EM_JS(void, webMusicClose, (), {
  Module['vorlanthAudioClock'] = null;
  Module['vorlanthPlayback'] = null;
});

EM_JS(double, webMusicPositionMs, (), {
  const state = Module['vorlanthPlayback'], audio = Module['vorlanthAudio'];
  if (!state || !state.source) return -1;
  return ((audio.currentTime - state.startedAt) % state.source.buffer.duration) * 1000;
});

// clang-format on

struct WebMusic {
  bool open = false;
  bool paused = false;
  int64_t placeMs = 0;  // where a resume starts
};
WebMusic music;

}  // namespace

void startMusic(const DataFile &file) {
  music = WebMusic{};
  if (!webMusicOpen()) {
    std::fprintf(stderr,
                 "vorlanth: cannot play %s (not decoded, or no sound allowed); the show runs silent\n",
                 file.name.c_str());
    return;
  }
  music.open = true;
  webMusicPlayFrom(0);
}

void seekMusic(int64_t ms) {
  music.placeMs = ms;
  if (music.open && !music.paused) webMusicPlayFrom(static_cast<double>(ms));
}

void pauseMusic() {
  if (!music.open || music.paused) return;
  music.paused = true;
  webMusicStop();
}

void resumeMusic() {
  if (!music.open || !music.paused) return;
  music.paused = false;
  webMusicPlayFrom(static_cast<double>(music.placeMs));
}

int64_t musicPositionMs() { return music.open ? static_cast<int64_t>(webMusicPositionMs() + 0.5) : -1; }

void stopMusic() {
  if (!music.open) return;
  webMusicStop();
  webMusicClose();
  music = WebMusic{};
}
