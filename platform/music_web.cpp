// The music in a browser, through the Web Audio API. The page decodes the
// track once (Module.vorlanthMusic, an AudioBuffer, in the audio context
// Module.vorlanthAudio that the viewer's gesture started); here it is played
// from a place, paused and moved with the show. While it plays, the clock's
// counter follows the context's output (Module.vorlanthAudioClock), so the
// picture follows what is heard. Without a decoded track or a running
// context the show runs silent, as on the desktop; a context that starts
// later (a later gesture) joins the music at the show's place.
#include "platform/music.h"

#include <emscripten/emscripten.h>

#include <cstdio>

#include "platform/clock.h"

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
  // A context with no time to trust yet (one that has just started) skips
  // the latencies the browser reports.
  const heard = Module['vorlanthAudioClock']();
  const latency = heard !== null ? audio.currentTime - heard : (audio.baseLatency || 0) + (audio.outputLatency || 0);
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
//
// Module.vorlanthAudioClock() is the context's time at the speakers, in
// seconds, or null where the context gives no time to trust: then the
// page's clock carries the show on (platform/platform_web.cpp). A browser's
// output clock is checked for sense, never trusted: its output stamp counts
// only once it has kept the page's time for a second (WebKitGTK's runs at
// twice the rate, which stops the show), and never again once it has not;
// without it the clock is currentTime less the latencies the browser
// reports; a time that leaps more than 100 ms against the page's is a
// break, not followed. A context that stands still while the page is
// shown (iOS interrupts one for a call or a locked screen) is asked to run
// again once a second, and when its time moves again the music is put back
// at the show's place.
EM_JS(int, webMusicOpen, (), {
  const audio = Module['vorlanthAudio'];
  if (!audio || !Module['vorlanthMusic'] || audio.state != 'running') return 0;
  const state = Module['vorlanthPlayback'] = {source : null, startedAt : 0};
  const windowMs = 1000, tolerance = 0.05, frozenMs = 250, leapLimit = 0.1;
  let stampTrusted = null, from = null;  // null: not proven yet
  let current = -1, currentSince = 0, askedAt = -Infinity, lost = false, previous = null;
  const untrusted = (now) => {
    from = null;
    if (state.source) lost = true;
    if (audio.state != 'running' && audio.state != 'closed' && !document.hidden && now - askedAt > 1000) {
      askedAt = now;
      audio.resume().catch(() => {});
    }
    return null;
  };
  const reported = () => audio.currentTime - (audio.baseLatency || 0) - (audio.outputLatency || 0);
  const stampTime = (now) => {
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
    if (stampTrusted === false || !stamp || !(stamp.performanceTime > 0)) return null;
    // It must also agree with currentTime less the latencies: Firefox's puts
    // its performanceTime a latency early, and would run the picture ahead.
    const age = now - stamp.performanceTime, behind = audio.currentTime - stamp.contextTime;
    const stamped = stamp.contextTime + age / 1000;
    let sane = age > -100 && age < 1000 && behind > -0.05 && behind < 1 && Math.abs(stamped - reported()) < 0.02;
    if (sane && !from) from = {now, stamp};
    if (sane && now - from.now >= windowMs) {
      const spent = now - from.now;
      const rates = [(stamp.performanceTime - from.stamp.performanceTime) / spent,
                     (stamp.contextTime - from.stamp.contextTime) * 1000 / spent];
      sane = rates.every((rate) => Math.abs(rate - 1) < tolerance);
      if (sane) stampTrusted = true;
      from = {now, stamp};
    }
    if (!sane) stampTrusted = false;
    return stampTrusted ? stamped : null;
  };
  Module['vorlanthAudioClock'] = () => {
    const now = performance.now();
    if (audio.state != 'running' || document.hidden) return untrusted(now);
    if (audio.currentTime != current) {
      current = audio.currentTime;
      currentSince = now;
    } else if (now - currentSince > frozenMs) {
      return untrusted(now);
    }
    const stamped = stampTime(now), value = stamped !== null ? stamped : reported();
    // A time that leaps against the page's (WebKit's catches up after it
    // was suspended) is let through as a break, not followed.
    const leap = previous ? value - previous.value - (now - previous.now) / 1000 : 0;
    previous = {value, now};
    if (Math.abs(leap) > leapLimit) return untrusted(now);
    // Put back at once, before any reading of the clock can see the track
    // out of step (the program's clock, read in there, finds this one
    // trusted again).
    if (lost) {
      lost = false;
      Module['_vorlanthRealignMusic']();
    }
    return value;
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
  bool wanted = false;  // the show has music, heard or not
  bool open = false;
  bool paused = false;
  int64_t placeMs = 0;  // where a resume starts
};
WebMusic music;

}  // namespace

// The page's later gesture started a context: the music joins the show where
// it is (held, it starts at the resume).
extern "C" EMSCRIPTEN_KEEPALIVE int vorlanthJoinMusic() {
  if (!music.wanted || music.open || !webMusicOpen()) return 0;
  music.open = true;
  if (!music.paused) webMusicPlayFrom(static_cast<double>(elapsedMs()));
  return 1;
}

// The context's time moved again after it stood still: the track had
// stopped with it while the page's clock went on.
extern "C" EMSCRIPTEN_KEEPALIVE void vorlanthRealignMusic() {
  if (music.open && !music.paused) webMusicPlayFrom(static_cast<double>(elapsedMs()));
}

void startMusic(const DataFile &file) {
  music = WebMusic{};
  music.wanted = true;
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
  if (music.paused) return;
  music.paused = true;
  if (music.open) webMusicStop();
}

void resumeMusic() {
  if (!music.paused) return;
  music.paused = false;
  if (music.open) webMusicPlayFrom(static_cast<double>(music.placeMs));
}

int64_t musicPositionMs() { return music.open ? static_cast<int64_t>(webMusicPositionMs() + 0.5) : -1; }

void stopMusic() {
  if (music.open) {
    webMusicStop();
    webMusicClose();
  }
  music = WebMusic{};
}
