// song.h — the note data of a piece: timed notes on MIDI channels, the
// instrument set-up of each channel and the sections the piece is cut into.
// Time is in MIDI ticks at a fixed 120 beats per minute (480 ticks a beat, so
// a 2000 ms bar is 1920 ticks and every multiple of 25 ms is a whole tick).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music {

inline constexpr int32_t kTicksPerQuarter = 480;
inline constexpr int32_t kMicrosPerQuarter = 500000;  // 120 beats per minute
inline constexpr int32_t kTicksPerBar = 4 * kTicksPerQuarter;
inline constexpr int32_t kSampleRate = 44100;

// Milliseconds to ticks; exact for every multiple of 25 ms.
constexpr int32_t msToTicks(int32_t ms) { return int32_t(int64_t(ms) * 24 / 25); }
constexpr double ticksToSeconds(int64_t ticks) {
  return double(ticks) * kMicrosPerQuarter / (1e6 * kTicksPerQuarter);
}
// The sample at which a tick starts (rounded down).
constexpr int64_t ticksToSamples(int64_t ticks) {
  return ticks * kMicrosPerQuarter * kSampleRate / (int64_t(1000000) * kTicksPerQuarter);
}

struct Note {
  int32_t tick;
  int32_t length;  // ticks, at least 1
  uint8_t channel;
  uint8_t key;
  uint8_t velocity;  // 1 … 127
  bool accent;       // a hit cut to a cue of the picture (not stored in MIDI)
};

// A controller change (CC 1 modulation, CC 11 expression) at a tick.
struct Control {
  int32_t tick;
  uint8_t channel;
  uint8_t number;
  uint8_t value;  // 0 … 127
};

struct ChannelSetup {
  uint8_t channel;
  uint8_t bank;  // 128 selects the percussion bank
  uint8_t program;
  uint8_t volume;  // CC 7
  uint8_t pan;     // CC 10
  uint8_t reverb;  // CC 91
  uint8_t chorus;  // CC 93
  std::string name;
};

struct Section {
  int32_t startMs;
  int32_t endMs;
  std::string name;
};

struct Song {
  std::vector<ChannelSetup> channels;
  std::vector<Note> notes;        // sorted by tick, channel, key
  std::vector<Control> controls;  // sorted by tick
  std::vector<Section> sections;
  int32_t lengthTicks = 0;  // the rendered length, tail included
};

// Notes in a canonical order (tick, channel, key, length, velocity).
void sortNotes(std::vector<Note> &notes);

}  // namespace music
