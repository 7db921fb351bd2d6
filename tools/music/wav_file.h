// wav_file.h — a 16-bit PCM stereo WAV image of a buffer (for listening and
// for the spectrogram).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/music/synth.h"

namespace music {

std::vector<uint8_t> wavFile(const StereoBuffer &audio);

}  // namespace music
