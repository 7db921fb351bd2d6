// mastering.h — measuring and mastering the rendered mix: integrated loudness
// (ITU-R BS.1770 K-weighting and gating), true peak (4x oversampled), a gentle
// compressor, a look-ahead true-peak limiter and edge fades for a seamless loop.
#pragma once

#include <cstddef>

#include "tools/music/synth.h"

namespace music {

// Integrated loudness in LUFS; -70 (the absolute gate) for silence.
double integratedLoudness(const StereoBuffer &audio);

// Largest absolute value of the 4x oversampled signal, in dBTP.
double truePeakDb(const StereoBuffer &audio);

// Samples at or beyond full scale (|x| >= 1).
size_t clippedSamples(const StereoBuffer &audio);

struct CompressorSettings {
  double thresholdDb = -22.0;  // RMS level where the knee is centred
  double ratio = 2.0;
  double kneeDb = 6.0;
  double attackMs = 10.0;
  double releaseMs = 200.0;
};
void compress(StereoBuffer &audio, const CompressorSettings &settings);

// Holds the true peak at or below ceilingDb with a short look-ahead and a
// smooth release. Returns the largest gain reduction in dB.
double limitTruePeak(StereoBuffer &audio, double ceilingDb);

void scale(StereoBuffer &audio, double gain);

// A high shelf (RBJ biquad, shelf slope 1): gainDb above about cornerHz.
void highShelf(StereoBuffer &audio, double cornerHz, double gainDb);

// Mid/side width: the side signal scaled by sideGain, the mid kept.
void widen(StereoBuffer &audio, double sideGain);

// Raised-cosine fade-in over the first fadeInMs and fade-out over the last
// fadeOutMs, so that the track starts and ends on silence.
void fadeEdges(StereoBuffer &audio, double fadeInMs, double fadeOutMs);

struct MasterSettings {
  // Air and width before the dynamics: General MIDI voices are dull above
  // 5 kHz and their panned parts sit close to the middle.
  double shelfHz = 5000.0;
  double shelfDb = 7.0;
  double sideGain = 1.5;
  double targetLufs = -14.0;
  double ceilingDbtp = -1.6;  // leaves room for the MP3 encoder's overshoot
  double compressAtLufs = -18.0;
  CompressorSettings compressor;
};

struct MasterResult {
  double loudnessLufs;
  double truePeakDbtp;
  double maxLimitingDb;
};

// Shelves, widens, compresses, levels to the target loudness and limits, in place.
MasterResult master(StereoBuffer &audio, const MasterSettings &settings);

}  // namespace music
