// synth.h — rendering note data to stereo float samples with FluidSynth's
// synthesizer (no audio driver, no threads, fixed settings), so the same notes
// give the same samples on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/music/song.h"

namespace music {

struct StereoBuffer {
  std::vector<float> left;
  std::vector<float> right;
  size_t frames() const { return left.size(); }
};

// Renders the notes that start in [fromTick, toTick), moved to start at 0,
// with `tailTicks` of ring-out after toTick. Returns false with a one-line
// `error` when the SoundFont cannot be loaded.
bool renderNotes(const Song &song, const std::string &soundFontPath, int32_t fromTick, int32_t toTick,
                 int32_t tailTicks, StereoBuffer &out, std::string &error);

// The whole piece, lengthTicks long.
bool renderSong(const Song &song, const std::string &soundFontPath, StereoBuffer &out, std::string &error);

}  // namespace music
