// mp3_encoder.h — encoding the mastered track with LAME: 44.1 kHz joint
// stereo, constant bit rate, an Info tag for gapless looping, no ID3 tag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/music/synth.h"

namespace music {

bool encodeMp3(const StereoBuffer &audio, int kbps, std::vector<uint8_t> &out, std::string &error);

}  // namespace music
