// midi_file.h — writing a piece as a standard MIDI file (format 1: a tempo
// track and one track per channel) and reading such a file back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/music/song.h"

namespace music {

std::vector<uint8_t> writeMidiFile(const Song &song);

struct MidiContents {
  int32_t ticksPerQuarter = 0;
  int32_t microsPerQuarter = 500000;   // the default when no tempo event is present
  std::vector<Note> notes;             // paired note-on/note-off, sorted with sortNotes
  std::vector<ChannelSetup> channels;  // the set-up events found on each channel
};

// Reads a standard MIDI file. On malformed input returns false and sets
// `error` to a one-line message; never reads outside `bytes`.
bool readMidiFile(const std::vector<uint8_t> &bytes, MidiContents &out, std::string &error);

}  // namespace music
