// onsets.h — finding note onsets in rendered audio: a spectral-flux onset
// detector (512-point frames every 64 samples, log-compressed magnitudes,
// adaptive threshold, local-maximum peak picking).
#pragma once

#include <vector>

#include "tools/music/synth.h"

namespace music {

// Onset times in seconds, ascending.
std::vector<double> detectOnsets(const StereoBuffer &audio);

// Distance in seconds from t to the nearest onset (infinity when there is none).
double distanceToNearest(const std::vector<double> &onsets, double t);

}  // namespace music
