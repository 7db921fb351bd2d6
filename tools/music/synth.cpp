// synth.cpp — FluidSynth rendering: the synth is driven from one thread by
// direct calls, events are applied between fluid_synth_write_float calls at
// their sample positions.
#include "tools/music/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <memory>

namespace music {

namespace {

// One queue entry for all three kinds of event. A controller change has order -1 and keeps its
// number in `key` and its value in `velocity`; a note-off has velocity 0.
struct SynthEvent {
  int64_t sample;
  int order;  // controllers, then note-offs, then note-ons at the same sample
  uint8_t channel;
  uint8_t key;
  uint8_t velocity;
};

// Drops FluidSynth's own messages, so callers learn of a failure only through `error`.
void quietLog(int, const char *, void *) {}

struct SynthDeleter {
  void operator()(fluid_synth_t *s) const { delete_fluid_synth(s); }
};
struct SettingsDeleter {
  void operator()(fluid_settings_t *s) const { delete_fluid_settings(s); }
};

// Has to run before new_fluid_synth, which builds the synth from these values.
void configure(fluid_settings_t *s) {
  fluid_settings_setnum(s, "synth.sample-rate", kSampleRate);
  fluid_settings_setint(s, "synth.cpu-cores", 1);
  fluid_settings_setint(s, "synth.polyphony", 256);
  fluid_settings_setint(s, "synth.lock-memory", 0);
  fluid_settings_setnum(s, "synth.gain", 0.4);
  fluid_settings_setint(s, "synth.reverb.active", 1);
  fluid_settings_setnum(s, "synth.reverb.room-size", 0.72);
  fluid_settings_setnum(s, "synth.reverb.damp", 0.35);
  fluid_settings_setnum(s, "synth.reverb.width", 0.9);
  fluid_settings_setnum(s, "synth.reverb.level", 0.7);
  fluid_settings_setint(s, "synth.chorus.active", 1);
  fluid_settings_setint(s, "synth.chorus.nr", 3);
  fluid_settings_setnum(s, "synth.chorus.level", 1.2);
  fluid_settings_setnum(s, "synth.chorus.speed", 0.3);
  fluid_settings_setnum(s, "synth.chorus.depth", 6.0);
}

}  // namespace

bool renderNotes(const Song &song, const std::string &soundFontPath, int32_t fromTick, int32_t toTick,
                 int32_t tailTicks, StereoBuffer &out, std::string &error) {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, quietLog, nullptr);
  // Declared before `synth` so that it is destroyed after it: the synth must not outlive its
  // settings.
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  if (!settings) {
    error = "FluidSynth: cannot create settings";
    return false;
  }
  configure(settings.get());
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
  if (!synth) {
    error = "FluidSynth: cannot create the synthesizer";
    return false;
  }
  const int font = fluid_synth_sfload(synth.get(), soundFontPath.c_str(), 1);
  if (font == FLUID_FAILED) {
    error = "cannot load SoundFont " + soundFontPath;
    return false;
  }

  // The bank comes before the program because the program change picks its preset from the bank
  // selected at that moment.
  for (const ChannelSetup &c : song.channels) {
    fluid_synth_bank_select(synth.get(), c.channel, c.bank);
    fluid_synth_program_change(synth.get(), c.channel, c.program);
    fluid_synth_cc(synth.get(), c.channel, 7, c.volume);
    fluid_synth_cc(synth.get(), c.channel, 10, c.pan);
    fluid_synth_cc(synth.get(), c.channel, 91, c.reverb);
    fluid_synth_cc(synth.get(), c.channel, 93, c.chorus);
  }

  std::vector<SynthEvent> events;
  // A controller before the range still sets the channel up for it.
  for (const Control &k : song.controls)
    if (k.tick < toTick)
      events.push_back({ticksToSamples(std::max(0, k.tick - fromTick)), -1, k.channel, k.number, k.value});
  for (const Note &n : song.notes) {
    if (n.tick < fromTick || n.tick >= toTick) continue;
    const int32_t on = n.tick - fromTick;
    // A note still held at toTick is released there, so the tail holds only ring-out. With a range
    // of 1920 to 3840, a note at 3600 of length 480 gets on = 1680 and off = min(2160, 1920) =
    // 1920.
    const int32_t off = std::min(on + n.length, toTick - fromTick);
    events.push_back({ticksToSamples(on), 1, n.channel, n.key, n.velocity});
    events.push_back({ticksToSamples(off), 0, n.channel, n.key, 0});
  }
  // Note-offs go before note-ons so that a key repeated without a gap is released first and then
  // struck again. Stability matters for controllers from before the range: they all land on sample
  // 0 and must stay in tick order for the latest value to win.
  std::stable_sort(events.begin(), events.end(), [](const SynthEvent &a, const SynthEvent &b) {
    return a.sample != b.sample ? a.sample < b.sample : a.order < b.order;
  });

  // 1920 ticks with no tail give 88200 samples, two seconds.
  const int64_t total = ticksToSamples(int64_t(toTick) - fromTick + tailTicks);
  out.left.assign(size_t(total), 0.0f);
  out.right.assign(size_t(total), 0.0f);
  int64_t done = 0;
  size_t next = 0;
  while (done < total) {
    while (next < events.size() && events[next].sample <= done) {
      const SynthEvent &e = events[next++];
      // The order is tested first, since a controller value of 0 would otherwise pass for a
      // note-off.
      if (e.order < 0)
        fluid_synth_cc(synth.get(), e.channel, e.key, e.velocity);
      else if (e.velocity)
        fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
      else
        fluid_synth_noteoff(synth.get(), e.channel, e.key);
    }
    // Everything due at `done` has been applied, so the next event lies later and each pass
    // renders at least one sample. Stopping exactly there makes the event take effect on its own
    // sample.
    int64_t until = next < events.size() ? std::min(events[next].sample, total) : total;
    until = std::min(until, done + 4096);
    const int n = int(until - done);
    if (fluid_synth_write_float(synth.get(), n, out.left.data(), int(done), 1, out.right.data(), int(done),
                                1) != FLUID_OK) {
      error = "FluidSynth: rendering failed";
      return false;
    }
    done = until;
  }
  return true;
}

// No extra tail is asked for, as lengthTicks already includes it.
bool renderSong(const Song &song, const std::string &soundFontPath, StereoBuffer &out, std::string &error) {
  return renderNotes(song, soundFontPath, 0, song.lengthTicks, 0, out, error);
}

}  // namespace music
